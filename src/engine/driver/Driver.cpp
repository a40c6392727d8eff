/*
 * Plays a text script against the running application, one command per line. Run reads the lines
 * and Execute splits each into words and carries it out, mostly by sending pointer or key input
 * and then running frames, so effects show before the next line. Expect compares a value fetched
 * by Read, and Dump gathers the whole state as JSON. Results are shared by all of them: 0 is done,
 * 1 is a failed step after which the script goes on, and 2 is an error that stops it.
 */
#include "engine/driver/Driver.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <thread>

#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/driver/SharedFields.h"
#include "engine/net/BackendClient.h"
#include "engine/platform/Analytics.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTree.h"

namespace vorna {
using Json = nlohmann::json;

namespace {

// Only finite numbers: a script's nan or 1e300 would reach casts that have no answer.
bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    try {
        // stod stops at the first character it cannot use, so the count of characters read is
        // compared with the length: "12abc" is refused. Text with no number, or one out of range,
        // throws and ends up as false.
        std::size_t used = 0;
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// A number in [lo, hi]; whole numbers are read exactly, without passing through a double.
bool ParseWhole(const std::string& s, long long lo, long long hi, long long& out) {
    long long v = 0;
    // from_chars takes no leading space or plus sign, and out is written only on success. A double
    // could not hold every whole number above 2^53.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ParseInRange(const std::string& s, double lo, double hi, double& out) {
    return ParseNumber(s, out) && out >= lo && out <= hi;
}

// Far beyond any fuel wait, and well inside the clock's range.
constexpr double kMaxClockShiftSeconds = 1e9;

// A JSON string comes back without its quotes, so a script can compare it with a plain word. Other
// values become compact JSON, and bytes that are not UTF-8 are replaced instead of making dump
// throw.
std::string JsonToText(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Only buttons and toggles have an event that the press command can look for; null means the
// component is neither. The pointer leads into the component and is valid only as long as that
// lives.
const ControlEvent* ClickEventOf(const Component& c) {
    if (auto* b = dynamic_cast<const Button*>(&c)) return &b->onClick;
    if (auto* t = dynamic_cast<const Toggle*>(&c)) return &t->onValueChanged;
    return nullptr;
}

Json ColorJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace

Driver::Driver(Application& app) : app_(app) {}

// Cuts a line into words at blanks. Quotes may start in the middle of a word and keep their
// blanks, so ab"c d"e is the one word abc de. False means a quote was still open at the end of the
// line.
bool Driver::Split(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    std::string cur;
    // have records that a word was begun even if it has no characters, so "" counts as an empty
    // argument and a run of blanks adds nothing.
    bool inQuote = false, have = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuote) {
            // Inside quotes a backslash escapes only a quote or another backslash; before anything
            // else it stays as it is. Outside quotes it is an ordinary character.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (c == '"') {
                inQuote = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            inQuote = true;
            have = true;
        } else if (c == '#') {
            // Outside quotes a # starts a comment, even right after a word; that word is still
            // added after the loop. A # inside quotes is plain text.
            break;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            // The carriage return counts as a blank, so scripts with Windows line ends do not get
            // it stuck to their last word.
            if (have) words.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (inQuote) return false;
    if (have) words.push_back(cur);
    return true;
}

int Driver::Run(std::istream& script, const std::string& name, std::ostream& out) {
    scriptName_ = name;
    std::string line;
    int status = 0;
    lineNo_ = 0;
    while (std::getline(script, line)) {
        ++lineNo_;
        const int r = Execute(line, out);
        // A program that feeds lines one by one reads each answer before the next line.
        out.flush();
        // A 2 ends the script at once. A 1 is remembered as the final status while later lines
        // still run, so one run can report several failed checks.
        if (r == 2) return 2;
        if (r == 1) status = 1;
    }
    out.flush();
    return status;
}

int Driver::FramesFor(double seconds) const {
    const double step = app_.options().step;
    // Rounds up, so a wait is not cut short by part of a frame. The small subtraction absorbs
    // rounding in the division: a quotient of 3.0000000001 gives 3 frames and not 4, while 3.2
    // still gives 4.
    return std::max(0, static_cast<int>(std::ceil(seconds / step - 1e-9)));
}

void Driver::RunFrames(int n) {
    for (int i = 0; i < n; ++i) app_.Frame();
}

// A finger pressed at `from`, moved there in eight steps and lifted, then one frame.
void Driver::Drag(Vec2 from, Vec2 to) {
    auto& ev = app_.events();
    ev.PointerDown(from);
    constexpr int kSteps = 8;
    // The moves are even parts of the way, 50 units each for a 400 unit swipe, and the eighth
    // lands exactly on the end point. All of them, and the lift, come before the single frame that
    // follows.
    for (int i = 1; i <= kSteps; ++i) ev.PointerMove(from + (to - from) * (static_cast<float>(i) / kSteps));
    ev.PointerUp(to);
    app_.Frame();
}

// Presses the point at the object's centre and not the object itself, so whatever lies on top
// there gets the tap, as with a real finger. The result is 0 in that case too; the printed line
// tells who was hit.
int Driver::Tap(GameObject* object, const std::string& label, std::ostream& out) {
    if (!object) {
        out << "line " << lineNo_ << ": no object " << label << "\n";
        return 1;
    }
    const Vec2 centre = object->rect().WorldCenter();
    // The target is worked out and printed before the press, because the press may change or
    // remove the very objects the line names.
    GameObject* hit = app_.events().HitTest(centre);
    Component* target = EventSystem::PressTargetOf(hit);
    GameObject* shown = target ? target->gameObject() : hit;
    out << "tap " << label << " -> " << (shown ? shown->Path() : std::string("nothing")) << "\n";
    app_.events().PointerDown(centre);
    app_.events().PointerUp(centre);
    app_.Frame();
    return 0;
}

// Runs one script line and returns 0, 1 or 2 as Run expects. Each command checks its words first
// and does its work only when they are right. Input commands run a frame afterwards, while those
// that change state directly, such as call, set or app, leave that to a later wait or frames.
int Driver::Execute(const std::string& line, std::ostream& out) {
    std::vector<std::string> w;
    auto bad = [&](const std::string& why) {
        out << scriptName_ << ":" << lineNo_ << ": " << why << "\n";
        return 2;
    };
    if (!Split(line, w)) return bad("a quote is not closed");
    // A blank line or one with only a comment has no words and counts as done.
    if (w.empty()) return 0;
    World& world = app_.world();
    const std::string& cmd = w[0];
    // Counts the arguments without the command word, so need(1) means two words in all.
    auto need = [&](std::size_t n) { return w.size() == n + 1; };

    if (cmd == "load") {
        if (!need(1)) return bad("usage: load SCENE");
        world.RequestLoad(w[1]);
        app_.Frame();  // the change happens at the end of this frame
        // The scene name shows whether the change took place; a failed load is a 2, because the
        // rest of the script would run against the wrong scene.
        if (world.sceneName() != w[1]) {
            out << scriptName_ << ":" << lineNo_ << ": scene \"" << w[1] << "\" could not be loaded\n";
            return 2;
        }
        // The first frame ended with the change, so this one is the new scene's first full frame
        // before the next command looks at it.
        app_.Frame();
        return 0;
    }
    if (cmd == "wait") {
        double s = 0;
        // The longest wait whose frame count still fits in an int, since FramesFor casts to int.
        const double most = app_.options().step * std::numeric_limits<int>::max();
        if (!need(1) || !ParseInRange(w[1], 0, most, s)) return bad("usage: wait SECONDS");
        RunFrames(FramesFor(s));
        return 0;
    }
    if (cmd == "network") {
        // Backend answers come in real time; the frames keep running until they are in.
        BackendClient* client = Backend::Client();
        // The steady clock measures the 30 seconds, so a change of the system date cannot shorten
        // or stretch the limit.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (client && client->InFlight() > 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                out << scriptName_ << ":" << lineNo_ << ": backend requests still unanswered\n";
                return 1;
            }
            // The short sleep gives the answers time to arrive instead of spinning through frames
            // at full speed.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            app_.Frame();
        }
        // One more frame after the last answer, so that what it changed can take effect. It also
        // runs when nothing was in flight or there is no client.
        app_.Frame();
        return 0;
    }
    if (cmd == "frames") {
        long long n = 0;
        if (!need(1) || !ParseWhole(w[1], 0, std::numeric_limits<int>::max(), n)) return bad("usage: frames N");
        RunFrames(static_cast<int>(n));
        return 0;
    }
    if (cmd == "tap") {
        if (!need(1)) return bad("usage: tap PATH");
        return Tap(world.Find(w[1], true), w[1], out);
    }
    if (cmd == "press") {
        if (!need(1)) return bad("usage: press COMPONENT.OPERATION[(ARG)]");
        GameObject* found = nullptr;
        // The walk has no early stop, so the check on found makes the remaining visits do nothing
        // and the first match wins. Inactive objects, those about to be destroyed and disabled
        // components are passed over.
        world.ForEachObject([&](GameObject& o) {
            if (found || !o.activeInHierarchy() || o.pendingDestroy()) return;
            for (auto& c : o.components())
                if (const ControlEvent* e = ClickEventOf(*c); e && c->enabled() && e->Calls(w[1])) {
                    found = &o;
                    return;
                }
        });
        if (!found) {
            out << "line " << lineNo_ << ": no active control calls " << w[1] << "\n";
            return 1;
        }
        // The control is only looked up by what it calls; it is then tapped at its centre, so the
        // press still goes through the hit test and can land on something lying above it.
        return Tap(found, w[1], out);
    }
    if (cmd == "slide") {
        double v = 0;
        // A double beyond the largest float has no defined cast to float, so the range is checked
        // before the cast further down.
        constexpr double kFloatMost = std::numeric_limits<float>::max();
        if (!need(2) || !ParseInRange(w[2], -kFloatMost, kFloatMost, v)) return bad("usage: slide PATH VALUE");
        GameObject* o = world.Find(w[1], true);
        Slider* s = o ? o->GetComponent<Slider>() : nullptr;
        if (!s) {
            out << "line " << lineNo_ << ": no slider " << w[1] << "\n";
            return 1;
        }
        // The drag starts where the slider stands now and ends at the point for the wanted value,
        // so the value changes through pointer input and not by assignment.
        const Vec2 from = s->PointFor(s->value), to = s->PointFor(static_cast<float>(v));
        Drag(from, to);
        return 0;
    }
    if (cmd == "swipe") {
        if (!need(2) || (w[2] != "left" && w[2] != "right")) return bad("usage: swipe PATH left|right");
        GameObject* o = world.Find(w[1], true);
        if (!o) {
            out << "line " << lineNo_ << ": no object " << w[1] << "\n";
            return 1;
        }
        // A finger flicked 400 units across the object, as a player pages through a picker.
        const Vec2 from = o->rect().WorldCenter();
        // The word names the way the finger moves: left means towards smaller x.
        const Vec2 to = from + Vec2{w[2] == "left" ? -400.0f : 400.0f, 0.0f};
        Drag(from, to);
        return 0;
    }
    if (cmd == "type") {
        if (!need(2)) return bad("usage: type PATH TEXT");
        GameObject* o = world.Find(w[1], true);
        if (!o || !o->GetComponent<InputField>()) {
            out << "line " << lineNo_ << ": no input field " << w[1] << "\n";
            return 1;
        }
        // TypeText and KeyPress name no field, so the tap has to come first to choose which one
        // receives them. The tap's own result is what the command returns.
        const int r = Tap(o, w[1], out);
        app_.events().TypeText(w[2]);
        app_.events().KeyPress(Key::Enter);
        app_.Frame();
        return r;
    }
    if (cmd == "key") {
        if (!need(1)) return bad("usage: key back|enter|backspace|frametime");
        if (w[1] == "back")
            app_.events().KeyPress(Key::Back);
        else if (w[1] == "enter")
            app_.events().KeyPress(Key::Enter);
        else if (w[1] == "backspace")
            app_.events().KeyPress(Key::Backspace);
        else if (w[1] == "frametime")
            app_.events().KeyPress(Key::FrameTime);
        else
            return bad("usage: key back|enter|backspace|frametime");
        app_.Frame();
        return 0;
    }
    if (cmd == "call") {
        if (w.size() != 3 && w.size() != 4) return bad("usage: call PATH COMPONENT.OPERATION [ARG]");
        GameObject* o = world.Find(w[1], true);
        // The first dot parts the component type from the operation: Door.Open looks up the type
        // Door and its operation Open.
        const auto dot = w[2].find('.');
        if (dot == std::string::npos) return bad("usage: call PATH COMPONENT.OPERATION [ARG]");
        const TypeInfo* type = TypeRegistry::Get().Find(w[2].substr(0, dot));
        const OperationInfo* op = type ? type->FindOperation(w[2].substr(dot + 1)) : nullptr;
        // An operation the registry does not know is an error in the script and gives 2; a missing
        // object or component may be the state of the game and gives 1.
        if (!op) return bad("unknown operation " + w[2]);
        Component* target = o ? ComponentOfType(*o, *type) : nullptr;
        if (!target) {
            out << "line " << lineNo_ << ": no " << type->name << " on " << w[1] << "\n";
            return 1;
        }
        OperationArg arg;
        arg.kind = op->arg;
        using K = OperationArg::Kind;
        // True when exactly one of the two holds: the operation takes no argument, or one was
        // given. Past this line a fourth word is there exactly when the operation wants it.
        if ((op->arg == K::None) != (w.size() == 3))
            return bad(w[2] + (op->arg == K::None ? " takes no argument" : " needs an argument"));
        if (w.size() == 4) {
            double n = 0;
            long long whole = 0;
            constexpr double kFloatMost = std::numeric_limits<float>::max();
            switch (op->arg) {
                case K::Int:
                    // The bounds are those of int, so the cast below cannot lose anything.
                    if (!ParseWhole(w[3], std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), whole))
                        return bad("expected a whole number");
                    arg.i = static_cast<int>(whole);
                    break;
                case K::Float:
                    if (!ParseInRange(w[3], -kFloatMost, kFloatMost, n)) return bad("expected a number");
                    arg.f = static_cast<float>(n);
                    break;
                case K::Bool:
                    arg.b = w[3] == "true" || w[3] == "1";
                    break;
                case K::Text:
                    arg.s = w[3];
                    break;
                case K::None:
                    break;
            }
        }
        // Calls the operation directly, without pointer input, hit test or a frame, so it also
        // reaches objects that are inactive or covered.
        op->call(*target, arg);
        return 0;
    }
    if (cmd == "set") {
        if (!need(2)) return bad("usage: set NAME VALUE");
        const SharedFields::Field* f = SharedFields::Find(w[1]);
        if (!f) return bad("unknown field " + w[1]);
        if (!f->set(w[2])) return bad("not a valid value for " + w[1] + ": " + w[2]);
        return 0;
    }
    if (cmd == "pref-int") {
        long long v = 0;
        if (!need(2) ||
            !ParseWhole(w[2], std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(), v))
            return bad("usage: pref-int KEY VALUE (a 32-bit whole number)");
        Prefs::SetInt(w[1], static_cast<std::int32_t>(v));
        return 0;
    }
    if (cmd == "pref-text") {
        if (!need(2)) return bad("usage: pref-text KEY VALUE");
        Prefs::SetString(w[1], w[2]);
        return 0;
    }
    if (cmd == "pref-delete") {
        if (!need(1)) return bad("usage: pref-delete KEY");
        Prefs::DeleteKey(w[1]);
        return 0;
    }
    if (cmd == "pref-clear") {
        Prefs::DeleteAll();
        return 0;
    }
    if (cmd == "app") {
        if (!need(1)) return bad("usage: app pause|resume|focus|unfocus|quit");
        if (w[1] == "pause")
            world.NotifyPause(true);
        else if (w[1] == "resume")
            world.NotifyPause(false);
        else if (w[1] == "focus")
            world.NotifyFocus(true);
        else if (w[1] == "unfocus")
            world.NotifyFocus(false);
        else if (w[1] == "quit")
            world.NotifyQuit();
        else
            return bad("usage: app pause|resume|focus|unfocus|quit");
        return 0;
    }
    if (cmd == "clock") {
        double s = 0;
        if (!need(1) || w[1].empty() || w[1][0] != '+' || !ParseInRange(w[1].substr(1), 0, kMaxClockShiftSeconds, s))
            return bad("usage: clock +SECONDS");
        // Rounded to whole milliseconds, so +1.5 moves the date by 1500. The range check above
        // starts at 0, so the date only goes forward, and several shifts add up.
        WallClock::Shift(std::chrono::milliseconds(static_cast<long long>(std::llround(s * 1000))));
        return 0;
    }
    if (cmd == "seed") {
        std::uint64_t n = 0;
        // With a wrong word count the reference is bound to an empty temporary, which C++ keeps
        // alive as long as the reference, so w[1] is not touched when it does not exist.
        const std::string& text = need(1) ? w[1] : std::string();
        // Parsed as unsigned 64-bit, because a seed may use the full range and ParseWhole stops at
        // the largest signed value.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (!need(1) || text.empty() || ec != std::errc() || end != text.data() + text.size())
            return bad("usage: seed N");
        Random::Seed(n);
        return 0;
    }
    if (cmd == "expect") return Expect(w, out);
    if (cmd == "dump") {
        bool since = false;
        std::string file;
        // The flag and the file name may come in either order; without a file name the JSON goes
        // to the output stream.
        for (std::size_t i = 1; i < w.size(); ++i) {
            if (w[i] == "--since-last")
                since = true;
            else
                file = w[i];
        }
        // Log lines and texts may hold bytes that are not UTF-8 (a script can write anything).
        const std::string text = Dump(since).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
        if (file.empty()) {
            out << text << "\n";
        } else {
            std::ofstream f(file);
            if (!f) return bad("cannot write " + file);
            f << text << "\n";
        }
        return 0;
    }
    if (cmd == "screenshot") {
        if (!need(1)) return bad("usage: screenshot PATH");
        std::string err;
        if (!app_.Screenshot(w[1], &err)) return bad("screenshot failed: " + err);
        return 0;
    }
    return bad("unknown command " + cmd);
}

// Fetches one value as text for Expect. i moves past the words it used: one for scene, log, sounds
// and shared fields, two for what needs a key or path. The caller tells from i where the
// comparison starts. False comes with a reason in error.
bool Driver::Read(const std::vector<std::string>& w, std::size_t& i, std::string& value, std::string& error) {
    World& world = app_.world();
    const std::string& what = w[i++];
    if (what == "scene") {
        value = world.sceneName();
        return true;
    }
    if (what == "log") {
        value.clear();
        for (auto& e : Log::Entries()) value += e.text + "\n";
        return true;
    }
    if (what == "sounds") {
        value.clear();
        // Every name ends with a line break, which the whole-name match in Expect relies on.
        for (auto& s : Audio::Played()) value += s + "\n";
        return true;
    }
    // rfind from position 0 only matches at the start of the word, so this is a test for the
    // prefix.
    if (what.rfind("Params.", 0) == 0 || what.rfind("PlayerStats.", 0) == 0) {
        const SharedFields::Field* f = SharedFields::Find(what);
        if (!f) {
            error = "unknown field " + what;
            return false;
        }
        value = JsonToText(f->get());
        return true;
    }
    if (i >= w.size()) {
        error = what + " needs a key or path";
        return false;
    }
    const std::string& arg = w[i++];
    if (what == "pref") {
        // A key that is not set, or no store at all, reads as "(absent)", so a script can check
        // that something was never saved or was deleted.
        auto v = app_.prefs() ? app_.prefs()->Get(arg) : std::nullopt;
        if (!v)
            value = "(absent)";
        else if (auto* n = std::get_if<std::int32_t>(&*v))
            value = std::to_string(*n);
        else
            value = std::get<std::string>(*v);
        return true;
    }
    GameObject* o = world.Find(arg, true);
    // Handled before the check for a missing object: one that does not exist reads as "false", the
    // same as a hidden one. The values below, in contrast, fail when the object is not found.
    if (what == "active") {
        value = o && o->activeInHierarchy() ? "true" : "false";
        return true;
    }
    if (!o) {
        error = "no object " + arg;
        return false;
    }
    if (what == "text") {
        // Text is tried first, so an object that has both components shows its Text.
        if (auto* t = o->GetComponent<Text>())
            value = t->text;
        else if (auto* f = o->GetComponent<InputField>())
            value = f->text;
        else {
            error = arg + " has no text";
            return false;
        }
        return true;
    }
    if (what == "interactable") {
        // An object without a selectable control reads as "false" and is no error; a missing image
        // below likewise reads as an empty path.
        auto* s = o->GetComponent<Selectable>();
        value = s && s->IsInteractable() ? "true" : "false";
        return true;
    }
    if (what == "sprite") {
        auto* img = o->GetComponent<Image>();
        value = img ? img->sprite.path() : "";
        return true;
    }
    if (what == "state") {
        auto* a = o->GetComponent<Animator>();
        if (!a) {
            error = arg + " has no animator";
            return false;
        }
        value = a->currentState();
        return true;
    }
    error = "unknown value " + what;
    return false;
}

// Checks one comparison. A wrong form or an unknown operator is a script error and gives 2, while
// a value that cannot be read or does not match gives 1 and lets the script go on.
int Driver::Expect(const std::vector<std::string>& w, std::ostream& out) {
    std::size_t i = 1;
    std::string left, error;
    if (w.size() < 4) {
        out << scriptName_ << ":" << lineNo_ << ": usage: expect LEFT OP RIGHT\n";
        return 2;
    }
    if (!Read(w, i, left, error)) {
        out << "line " << lineNo_ << ": expect failed: " << error << "\n";
        return 1;
    }
    // Only Read knows how many words the left side takes, so the exact length is checked after it:
    // the operator and the right side must be all that is left.
    if (i + 2 != w.size()) {
        out << scriptName_ << ":" << lineNo_ << ": usage: expect LEFT OP RIGHT\n";
        return 2;
    }
    const std::string& op = w[i];
    const std::string& right = w[i + 1];
    const bool multi = w[1] == "log" || w[1] == "sounds";
    bool ok = false;
    double a = 0, b = 0;
    // Both sides must be numbers for a numeric comparison, so 5 equals 5.0. Otherwise == and !=
    // compare the text character by character.
    const bool numeric = ParseNumber(left, a) && ParseNumber(right, b);
    if (op == "contains") {
        if (w[1] == "sounds") {
            // A sound has to match a whole name. The added line breaks do this: with
            // "click\nwin\n" played, win is found and wi is not. Other values, the log among them,
            // match any part of the text.
            ok = ("\n" + left).find("\n" + right + "\n") != std::string::npos;
        } else {
            ok = left.find(right) != std::string::npos;
        }
    } else if (op == "==" || op == "!=") {
        const bool eq = numeric ? a == b : left == right;
        ok = op == "==" ? eq : !eq;
    } else if (op == "<" || op == "<=" || op == ">" || op == ">=") {
        if (!numeric) {
            out << "line " << lineNo_ << ": expect failed: " << left << " is not a number\n";
            return 1;
        }
        ok = op == "<" ? a < b : op == "<=" ? a <= b : op == ">" ? a > b : a >= b;
    } else {
        out << scriptName_ << ":" << lineNo_ << ": unknown comparison " << op << "\n";
        return 2;
    }
    if (!ok) {
        std::string shown = left;
        // The log and the sounds can be long, so only the last 2000 characters are shown, where
        // the newest entries are.
        if (multi && shown.size() > 2000) shown = "..." + shown.substr(shown.size() - 2000);
        out << "line " << lineNo_ << ": expect failed: actual value \"" << shown << "\"\n";
        return 1;
    }
    return 0;
}

// Builds a snapshot of scene, time, shared fields, prefs, objects, log, sounds and analytics
// events. With sinceLast the last three hold only what came after the previous dump; everything
// else is complete either way.
Json Driver::Dump(bool sinceLast) {
    World& world = app_.world();
    Json d;
    d["scene"] = world.sceneName();
    d["time"] = Time::time();
    d["frame"] = Time::frameCount();
    Json params = Json::object(), stats = Json::object();
    for (auto& f : SharedFields::All()) {
        // The prefix decides the group and is then cut off: Params. has 7 characters and
        // PlayerStats. has 12. A field with neither prefix is left out.
        if (f.name.rfind("Params.", 0) == 0) params[f.name.substr(7)] = f.get();
        if (f.name.rfind("PlayerStats.", 0) == 0) stats[f.name.substr(12)] = f.get();
    }
    d["params"] = params;
    d["playerStats"] = stats;
    Json prefs = Json::object();
    if (app_.prefs())
        for (auto& [k, v] : app_.prefs()->All()) {
            if (auto* n = std::get_if<std::int32_t>(&v))
                prefs[k] = *n;
            else
                prefs[k] = std::get<std::string>(v);
        }
    d["prefs"] = prefs;
    Json objects = Json::array();
    world.ForEachObject([&](GameObject& o) {
        if (o.pendingDestroy()) return;
        Json j;
        j["path"] = o.Path();
        j["active"] = o.activeInHierarchy();
        {
            // Where it lies on the canvas (units, y up), for checks that look at layout.
            const Affine2 m = o.rect().LocalToWorld();
            const Rect r = o.rect().rect();
            // All four corners are needed, because a turned rectangle can reach furthest at any of
            // them. A square turned by 45 degrees has its min and max corners on one vertical
            // line, so those two alone would give a width of zero.
            const Vec2 c[4] = {m.Apply(r.min), m.Apply(r.max), m.Apply({r.min.x, r.max.y}),
                               m.Apply({r.max.x, r.min.y})};
            Vec2 lo = c[0], hi = c[0];
            for (const Vec2& p : c) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
            // The order is left, bottom, right, top, rounded to whole units so that tiny float
            // differences do not show up in a comparison.
            j["rect"] = {std::round(lo.x), std::round(lo.y), std::round(hi.x), std::round(hi.y)};
        }
        if (auto* t = o.GetComponent<Text>())
            j["text"] = t->text;
        else if (auto* f = o.GetComponent<InputField>())
            j["text"] = f->text;
        if (auto* img = o.GetComponent<Image>()) {
            // Optional parts get a key only when they apply, so a reader has to expect sprite,
            // fill, text and the others to be absent.
            if (!img->sprite.empty()) j["sprite"] = img->sprite.path();
            if (img->filled) j["fill"] = img->fillAmount;
        }
        if (auto* g = o.GetComponent<Graphic>()) {
            j["color"] = ColorJson(g->color);
            j["raycast"] = g->raycastTarget;
        }
        if (auto* s = o.GetComponent<Selectable>()) j["interactable"] = s->IsInteractable();
        if (auto* a = o.GetComponent<Animator>())
            j["animator"] = {{"state", a->currentState()}, {"triggers", a->pendingTriggers()}};
        objects.push_back(std::move(j));
    });
    d["objects"] = std::move(objects);
    Json log = Json::array();
    const auto& entries = Log::Entries();
    // The mark is a running total and not a position, so IndexAfter turns it into an index in the
    // entries held now.
    for (std::size_t k = sinceLast ? Log::IndexAfter(logMark_) : 0; k < entries.size(); ++k)
        log.push_back({{"level", Log::LevelName(entries[k].level)}, {"text", entries[k].text}});
    d["log"] = std::move(log);
    const auto& played = Audio::Played();
    Json sounds = Json::array();
    for (std::size_t k = sinceLast ? Audio::PlayedIndexAfter(soundMark_) : 0; k < played.size(); ++k)
        sounds.push_back(played[k]);
    d["sounds"] = std::move(sounds);
    const auto events = Analytics::Events();
    Json analytics = Json::array();
    for (std::size_t k = sinceLast ? Analytics::IndexAfter(analyticsMark_) : 0; k < events.size(); ++k)
        analytics.push_back({{"event", events[k].event}, {"params", events[k].params}});
    d["analytics"] = std::move(analytics);
    // The marks move on after every dump, a full one too, so the next --since-last starts from
    // here whichever kind came before.
    logMark_ = Log::Total();
    soundMark_ = Audio::PlayedTotal();
    analyticsMark_ = Analytics::Total();
    return d;
}

}  // namespace vorna

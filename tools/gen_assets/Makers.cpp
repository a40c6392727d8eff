/*
 * Derives a car's look from its name and year: paints, grille, lamps, wheels, vents and window
 * rounding. MakerOf reduces a full name to a maker, and StyleOf compares against that exact
 * string, so a spelling changed in one must change in the other. HasPopUpLamps works apart from
 * both, on the full name, because its answer hangs on the model and not on the maker. The
 * functions keep no state, and an unknown name is no error: it gets defaults or false.
 */
#include "Makers.h"

#include <utility>

namespace gen {

namespace {

// An empty part is found in every name, so a search list must not hold one.
bool Has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

}  // namespace

// Tries a fixed list of makers against the start of the name, then falls back to the first word.
// "Alfa Romeo Giulia" gives "Alfa Romeo" and "Porsche 911" gives "Porsche". The match is
// case-sensitive.
std::string MakerOf(std::string_view name) {
    // Longest names first, so that "Mercedes-AMG" wins over "Mercedes".
    static const char* const makers[] = {"Mercedes-AMG", "Mercedes-Maybach", "Mercedes-Benz",
                                         "Alfa Romeo",   "Aston Martin",     "Land Rover",
                                         "Rolls-Royce",  "De Tomaso",        "Range Rover"};
    for (const char* m : makers) {
        std::string_view mv(m);
        // substr stops at the end of the name, so a name shorter than the maker simply fails to
        // match. Range Rover is returned as Land Rover, the maker StyleOf knows.
        if (name.substr(0, mv.size()) == mv)
            return std::string(m == std::string_view("Range Rover") ? "Land Rover" : m);
    }
    // Without a space find gives npos and substr keeps the whole name; an empty name gives an
    // empty maker.
    size_t space = name.find(' ');
    return std::string(name.substr(0, space));
}

// Fills the style in three passes: the first chain sets paints, grille and lamps, the second
// wheel, vent and window rounding, and the last step overrides grilles of old cars. Each chain
// takes the first branch that matches the whole maker name. A maker missing from a chain keeps
// MakerStyle's own defaults for the fields of that chain.
MakerStyle StyleOf(const std::string& maker, int year) {
    // The two flags leave a gap: a car of 1975 to 2004 is neither old nor modern.
    bool modern = year >= 2005, old = year < 1975;
    MakerStyle s;
    // Sets the three parts of the face together, so no branch can forget one. It leaves kink,
    // wheel, vent and windowRound alone.
    auto set = [&](std::vector<uint32_t> paints, Grille g, Lamps l) {
        s.paints = std::move(paints);
        s.grille = g;
        s.lamps = l;
    };
    // Some makers change by year within a branch. A BMW has TwinRound lamps before 1990, Slim from
    // 1990 to 2000, TwinRound again from 2001 to 2015 and Slim from 2016. A Mercedes-Benz of 1994
    // already has the WideBar grille but still Rect lamps, as Oval runs from 1995 to 2009. A paint
    // listed twice, like Ferrari's first, keeps both places in the list.
    if (maker == "Ferrari") {
        set({0xD40000, 0xD40000, 0xC4001A, 0xF7D000, 0x111111, 0x1F3A5F, 0xC0C3C6}, Grille::EggCrate,
            old ? Lamps::Round : Lamps::Slim);
    } else if (maker == "Lamborghini") {
        set({0x7FCC00, 0xFF6A00, 0xFFC300, 0x6A0DAD, 0xF2F2F2, 0x111111, 0x5F6468}, Grille::Intakes,
            year >= 2011 ? Lamps::YShape : Lamps::Slim);
    } else if (maker == "Porsche") {
        set({0xC8102E, 0xF2F2F2, 0xB5B8BA, 0xF5C400, 0x00A3C4, 0x141414, 0x2F5E3B}, Grille::NoGrille,
            year < 1998 ? Lamps::Round : Lamps::Oval);
    } else if (maker == "BMW") {
        set({0xF3F3F0, 0x1F4FA0, 0x151618, 0x2A3F6B, 0xB3121C, 0x6C7176, 0xE8B10C}, Grille::Kidneys,
            year >= 2001 && year < 2016 ? Lamps::TwinRound : (year < 1990 ? Lamps::TwinRound : Lamps::Slim));
        s.kink = true;
    } else if (maker == "Mercedes-Benz" || maker == "Mercedes-AMG" || maker == "Mercedes-Maybach" ||
               maker == "Mercedes") {
        set({0xBFC3C7, 0x141517, 0xF4F4F2, 0x5A5F64, 0x8E1B2B, 0x1C2B45},
            year < 1993 ? Grille::Upright : Grille::WideBar, year >= 1995 && year < 2010 ? Lamps::Oval : Lamps::Rect);
    } else if (maker == "Audi") {
        set({0x8C8F91, 0xF1F1EE, 0x131416, 0x1E4C9A, 0xB8121C, 0x5C6166},
            year >= 2004 ? Grille::SingleFrame : Grille::Plain, Lamps::Slim);
    } else if (maker == "Volkswagen") {
        set({0xD2101C, 0xF2F2EE, 0xB0B4B8, 0x141414, 0x21405E, 0x1F5AA6}, Grille::ThinBar,
            year < 1985 ? Lamps::Round : Lamps::Rect);
    } else if (maker == "Toyota") {
        set({0xF4F4F2, 0xC8102E, 0xB9BEC3, 0x121416, 0x1D4E89}, modern ? Grille::Trapezoid : Grille::Plain,
            Lamps::Slim);
    } else if (maker == "Ford" || maker == "Shelby") {
        set({0x2A6FDB, 0xC8102E, 0xF4F4F2, 0x121212, 0xF28C28, 0xF4C300}, Grille::Trapezoid, Lamps::Rect);
    } else if (maker == "Chevrolet") {
        set({0xC8102E, 0xF2C500, 0xF4F4F2, 0x121212, 0x1D4E89, 0xF26B1D}, Grille::SplitBar, Lamps::Slim);
    } else if (maker == "Nissan" || maker == "Datsun") {
        set({0x1C3F94, 0xF4F4F2, 0x5E6368, 0xC8102E, 0x3A1F4D}, modern ? Grille::VMotion : Grille::Plain,
            Lamps::Boomerang);
    } else if (maker == "Honda" || maker == "Acura") {
        set({0xF1F1EC, 0xC0101A, 0x141414, 0xF5C400, 0x1D4E89}, Grille::WideBar, Lamps::Rect);
    } else if (maker == "Mazda") {
        set({0xA8101E, 0x6F7276, 0xF4F4F2, 0x121416, 0x1D3F73}, year >= 2001 ? Grille::FivePoint : Grille::Plain,
            Lamps::Slim);
    } else if (maker == "Renault" || maker == "Alpine") {
        set({0x1B4BA0, 0xF6C800, 0xF4F4F2, 0x141414, 0xC8102E, 0xF26B1D}, Grille::ThinBar, Lamps::Claw);
    } else if (maker == "Peugeot") {
        set({0xC8102E, 0xF4F4F2, 0x7B8085, 0x141414, 0x1D4E89}, Grille::Cascade, modern ? Lamps::Claw : Lamps::Rect);
    } else if (maker == "Citroën" || maker == "DS") {
        set({0xC8102E, 0xF4F4F2, 0x7B8085, 0x141414, 0x1D4E89, 0xF26B1D}, Grille::Chevrons, Lamps::Slim);
    } else if (maker == "Fiat" || maker == "Abarth") {
        set({0xC8102E, 0xF4F4F2, 0xF4C300, 0x3C8DBC, 0x141414}, Grille::Whisker, Lamps::Round);
    } else if (maker == "Alfa Romeo") {
        set({0xB3001B, 0xB3001B, 0xF4F4F2, 0x141414, 0x7B8085, 0x1F5F46}, Grille::Shield,
            old ? Lamps::TwinRound : Lamps::Slim);
    } else if (maker == "Aston Martin") {
        set({0x1B4332, 0x1B4332, 0xB9BEC3, 0x141414, 0xF4F4F2, 0x2C4A6E}, Grille::Cascade, Lamps::Slim);
    } else if (maker == "Maserati") {
        set({0x1F3A68, 0xF4F4F2, 0x141414, 0x7B8085, 0xB3001B}, Grille::Vertical, Lamps::Slim);
    } else if (maker == "Hyundai" || maker == "Genesis") {
        set({0x3E6FB8, 0xF4F4F2, 0x7B8085, 0x141414, 0xC8102E}, Grille::Hexagon, Lamps::Slim);
    } else if (maker == "Kia") {
        set({0xC8102E, 0xF4F4F2, 0x7B8085, 0x141414, 0x1D4E89}, Grille::TigerNose, Lamps::Boomerang);
    } else if (maker == "Volvo" || maker == "Polestar") {
        set({0xF4F4F2, 0x141414, 0xB9BEC3, 0x1D3F73, 0xA8101E}, Grille::DiagonalBar,
            year >= 2015 ? Lamps::Hammer : Lamps::Rect);
    } else if (maker == "Škoda") {
        set({0x4BA84A, 0x2153A3, 0xF4F4F2, 0x141414, 0x7B8085}, Grille::Vertical, Lamps::Rect);
    } else if (maker == "Jaguar") {
        set({0x1A3D2B, 0x141414, 0xF4F4F2, 0xB9BEC3, 0x8E1B1B}, Grille::EggCrate, old ? Lamps::Round : Lamps::Slim);
    } else if (maker == "Subaru") {
        set({0x1F3F9E, 0x1F3F9E, 0xF4F4F2, 0x141414, 0xB9BEC3}, Grille::Hexagon, Lamps::Boomerang);
    } else if (maker == "McLaren") {
        set({0xFF7F00, 0xFF7F00, 0xF4F4F2, 0x141414, 0xB9BEC3, 0x4CAF50}, Grille::NoGrille, Lamps::Hammer);
    } else if (maker == "Mitsubishi") {
        set({0xF4F4F2, 0xC8102E, 0x141414, 0xB9BEC3, 0x1D4E89}, modern ? Grille::Crosshair : Grille::Plain,
            Lamps::Slim);
    } else if (maker == "Opel" || maker == "Vauxhall") {
        set({0xF4C300, 0xC8102E, 0xF4F4F2, 0x141414, 0xB9BEC3}, Grille::WideBar, Lamps::Boomerang);
    } else if (maker == "Lotus") {
        set({0x1F6A3A, 0xF2C400, 0xF4F4F2, 0x141414, 0x1D4E89}, Grille::EggCrate, Lamps::Round);
    } else if (maker == "Lexus") {
        set({0xF4F4F2, 0x141414, 0xB9BEC3, 0xC8102E, 0x1D4E89}, year >= 2012 ? Grille::Spindle : Grille::Plain,
            Lamps::Slim);
    } else if (maker == "Dodge" || maker == "Chrysler" || maker == "Plymouth" || maker == "Ram") {
        set({0xC8102E, 0x141414, 0xF4F4F2, 0x6A2C91, 0xF26B1D, 0xF4C300}, Grille::Crosshair, Lamps::Rect);
    } else if (maker == "Mini") {
        set({0x1F5F46, 0xC8102E, 0xF4F4F2, 0x141414, 0x3C8DBC}, Grille::Hexagon, Lamps::Round);
    } else if (maker == "Jeep") {
        set({0x2F4A2F, 0xF4F4F2, 0x141414, 0xC8102E, 0xF4C300}, Grille::Slots, Lamps::Round);
    } else if (maker == "Land Rover") {
        set({0x2F4A2F, 0xF4F4F2, 0x141414, 0x7B8085, 0x1D3F73}, Grille::Matrix, Lamps::Rect);
    } else if (maker == "Bentley") {
        set({0x1A3D2B, 0x141414, 0xB9BEC3, 0xF4F4F2, 0x3A1F2B}, Grille::Matrix, Lamps::TwinRound);
    } else if (maker == "Rolls-Royce") {
        set({0x141414, 0xF4F4F2, 0x1C2B45, 0x5A5F64}, Grille::Upright, Lamps::Rect);
    } else if (maker == "Tesla") {
        set({0xF4F4F2, 0x141414, 0xC8102E, 0x1D4E89, 0x7B8085}, Grille::NoGrille, Lamps::Slim);
    } else if (maker == "Cadillac" || maker == "Lincoln" || maker == "Buick") {
        set({0x141414, 0xF4F4F2, 0x8E1B2B, 0xB9BEC3}, Grille::Matrix, Lamps::Rect);
    } else if (maker == "Koenigsegg" || maker == "Pagani" || maker == "Bugatti" || maker == "Rimac") {
        set({0x101010, 0xF4F4F2, 0x0057B8, 0xD40000, 0xFF6A00}, maker == "Bugatti" ? Grille::Upright : Grille::Intakes,
            Lamps::Slim);
    } else if (maker == "Suzuki" || maker == "Daihatsu") {
        set({0xF4F4F2, 0xC8102E, 0xF4C300, 0x3C8DBC}, Grille::Plain, Lamps::Rect);
    }
    // What tells two cars of one family apart beyond the face: wheels, vents, window shapes.
    using V = MakerStyle::Vent;
    // A separate chain, because its groups differ from those above: Abarth shares Fiat's face but
    // is not named here, and Volvo appears without Polestar. Such makers keep the default wheel,
    // vent and windows.
    if (maker == "Porsche") {
        s.wheel = year < 1990 ? 8 : 0;  // five petals, later five spokes
        s.windowRound = 1.5f;
    } else if (maker == "BMW") {
        s.wheel = year < 1995 ? 2 : 6;  // cross-spoke mesh, then double spokes
        s.vent = year >= 2000 ? V::Gill : V::None;
    } else if (maker == "Ferrari") {
        s.wheel = 9;  // the five-pointed star
        s.vent = year >= 2010 ? V::Strake : V::None;
    } else if (maker == "Lamborghini") {
        s.wheel = year < 2000 ? 7 : 10;
        s.windowRound = 0.25f;
    } else if (maker == "Mercedes-Benz" || maker == "Mercedes-AMG" || maker == "Mercedes-Maybach") {
        s.wheel = year >= 1975 && year < 1996 ? 11 : 1;  // fifteen holes, then ten spokes
        // Only AMG cars from 2014 on get the gill: a Mercedes-Benz of 2015 has no vent.
        s.vent = maker == "Mercedes-AMG" && year >= 2014 ? V::Gill : V::None;
    } else if (maker == "Audi") {
        s.wheel = 6;
        s.windowRound = 0.7f;
    } else if (maker == "Volkswagen") {
        s.wheel = year < 1995 ? 3 : 1;
    } else if (maker == "Maserati") {
        s.wheel = 0;
        s.vent = V::Portholes;
    } else if (maker == "Aston Martin") {
        s.wheel = 1;
        s.vent = V::Strake;
        s.windowRound = 1.3f;
    } else if (maker == "Land Rover") {
        s.wheel = 0;
        // A Range Rover gets this too, since MakerOf has folded it into Land Rover.
        s.vent = year >= 2005 ? V::Louvre : V::None;
        s.windowRound = 0.4f;
    } else if (maker == "Jaguar") {
        // 1975 is also where old ends, so the earlier wheel goes with the round lamps set above.
        s.wheel = year < 1975 ? 5 : 1;
        s.windowRound = 1.4f;
    } else if (maker == "Bentley") {
        s.wheel = 1;
        s.vent = V::Louvre;
    } else if (maker == "McLaren") {
        s.wheel = 9;
        s.windowRound = 1.3f;
    } else if (maker == "Volvo") {
        s.wheel = 3;
        s.windowRound = 0.5f;
    } else if (maker == "Jeep" || maker == "Mini" || maker == "Fiat") {
        s.wheel = year < 1990 ? 4 : 0;
    } else if (maker == "Chevrolet" || maker == "Ford" || maker == "Dodge" || maker == "Shelby") {
        s.wheel = year >= 1965 && year < 1985 ? 7 : 0;  // slotted mags
        // The parentheses matter, since && binds tighter than ||: without them every Chevrolet
        // would get the gill whatever its year. Dodge and Shelby come out with no vent.
        s.vent = (maker == "Chevrolet" || maker == "Ford") && year >= 2014 ? V::Gill : V::None;
    } else if (maker == "Nissan" || maker == "Subaru" || maker == "Mitsubishi" || maker == "Honda") {
        s.wheel = year >= 1990 ? 1 : 2;
    } else if (maker == "Toyota" || maker == "Lexus") {
        s.wheel = 0;
    } else if (maker == "Renault" || maker == "Peugeot" || maker == "Citroën") {
        s.wheel = year < 1995 ? 3 : 6;
    }
    // Cars before 1975 trade their grille for the egg crate, except for six kinds that stay. A
    // Ford of 1968 goes from Trapezoid to EggCrate, while a BMW of 1972 keeps its Kidneys. This
    // must follow the first chain, which would otherwise write the grille over again. Lamps are
    // not touched.
    if (old && s.grille != Grille::NoGrille && s.grille != Grille::Intakes && s.grille != Grille::Kidneys &&
        s.grille != Grille::Shield && s.grille != Grille::Upright && s.grille != Grille::Slots) {
        s.grille = Grille::EggCrate;
    }
    return s;
}

// Looks for a known model inside the full name, after a first cut by year. Case, spaces and
// brackets count, and a listed text may stand anywhere in the name. The first hit decides alone: a
// model whose own years do not fit returns false without a look at the rest of the list.
bool HasPopUpLamps(std::string_view n, int year) {
    if (year < 1963 || year > 2004) return false;
    // An entry as short as MR2 takes in all names with that text, while a generation in brackets
    // narrows it: Miata (NA) does not match a Miata (NB). NSX (NA has no closing bracket, so it
    // also fits NSX (NA1) and NSX (NA2). Supra Turbo (A70) needs its own line, as Supra (A70) is
    // not a run of characters within it.
    static const char* const models[] = {"RX-7",
                                         "Porsche 924",
                                         "Porsche 944",
                                         "Porsche 928",
                                         "MX-5 (NA)",
                                         "Miata (NA)",
                                         "NSX (NA",
                                         "Supra (A70)",
                                         "Supra Turbo (A70)",
                                         "Celica",
                                         "MR2",
                                         "Esprit",
                                         "Testarossa",
                                         "512 BB",
                                         "512 TR",
                                         "Ferrari 308",
                                         "Ferrari 328",
                                         "Ferrari 348",
                                         "Ferrari F40",
                                         "Ferrari 365 GTB/4",
                                         "Countach",
                                         "Diablo",
                                         "Lotus Elan",
                                         "Opel GT",
                                         "A610",
                                         "BMW M1",
                                         "BMW 850",
                                         "BMW 840",
                                         "(E31)",
                                         "X1/9",
                                         "180SX",
                                         "200SX (S13)",
                                         "240SX",
                                         "Prelude",
                                         "AE86",
                                         "Triumph TR7",
                                         "Fiero",
                                         "De Tomaso Pantera",
                                         "Lancia Stratos",
                                         "Saab Sonett",
                                         "Jaguar XJ220",
                                         "Mazda MX-6",
                                         "Nissan 300ZX (Z31)",
                                         "Jalpa",
                                         "Silhouette",
                                         "Corvette"};
    for (const char* m : models) {
        if (Has(n, m)) {
            // Corvettes had them from the C2 to the C5.
            if (std::string_view(m) == "Corvette") return year >= 1963 && year <= 2004;
            // A Celica of 1984 gives false, one of 1985 true. The string_view makes == compare
            // text; on two plain pointers it would compare addresses.
            if (std::string_view(m) == "Celica") return year >= 1985 && year <= 1993;
            if (std::string_view(m) == "Prelude") return year >= 1983 && year <= 1991;
            // Only the end is bounded here, at 1998; the start is left to the check at the top.
            if (std::string_view(m) == "Diablo") return year < 1999;
            return true;
        }
    }
    return false;
}

}  // namespace gen

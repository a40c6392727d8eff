/*
 * Turns comma-separated text into records by feeding physical lines, without their breaks, to a
 * state machine whose state carries over from line to line. Characters gather in value_, finished
 * values in record_ and finished records in records_; a quoted value still open at a line's end is
 * what lets a record span several lines. ParseCsvWithLines does the work, and ParseCsv drops the
 * line numbers.
 */
#include "engine/io/CsvReader.h"

#include <utility>

namespace vorna {
namespace {

enum class State { LineStart, ValueStart, Value, Quoted, QuoteInQuoted };

class Parser {
public:
    void Line(std::string_view line, std::size_t number) {
        for (char c : line) {
            if (c == '"') {
                Quote(number);
            } else if (c == ',') {
                Comma(number);
            } else {
                Char(c, number);
            }
        }
        EndOfLine(number);
    }

    std::vector<CsvLineRecord> Finish() && {
        // Something is left here only when the text ends inside a quoted value; what was gathered
        // still becomes a last record.
        if (!value_.empty()) EndValue();
        if (!record_.values.empty()) EndRecord();
        return std::move(records_);
    }

private:
    // The record's line is where its first event happened, so a quoted value that
    // runs over several lines is reported where it began.
    void Touch(std::size_t number) {
        if (!started_) {
            record_.line = number;
            started_ = true;
        }
    }

    void Char(char c, std::size_t number) {
        Touch(number);
        value_.push_back(c);
        if (state_ == State::LineStart || state_ == State::ValueStart)
            state_ = State::Value;
        else if (state_ == State::QuoteInQuoted)
            state_ = State::Quoted;
    }

    void Comma(std::size_t number) {
        Touch(number);
        if (state_ == State::Quoted) {
            value_.push_back(',');
            return;
        }
        EndValue();
        state_ = State::ValueStart;
    }

    void Quote(std::size_t number) {
        Touch(number);
        switch (state_) {
            case State::LineStart:
            case State::ValueStart:
                state_ = State::Quoted;
                break;
            case State::Value:
                value_.push_back('"');
                break;
            case State::Quoted:
                state_ = State::QuoteInQuoted;
                break;
            // The second of two quotes in a row stands for one literal quote: "a""b" gives a"b.
            case State::QuoteInQuoted:
                value_.push_back('"');
                state_ = State::Quoted;
                break;
        }
    }

    void EndOfLine(std::size_t number) {
        Touch(number);
        switch (state_) {
            // An empty line still yields a record, one with no values.
            case State::LineStart:
                EndRecord();
                break;
            // ValueStart here means the line ended in a comma, so "a," gives two values, the
            // second empty.
            case State::ValueStart:
            case State::Value:
            case State::QuoteInQuoted:
                EndValue();
                EndRecord();
                state_ = State::LineStart;
                break;
            case State::Quoted:
                // The break was cut off by the caller; it is put back as CRLF whichever break the
                // text had, and the record stays open.
                value_.append("\r\n");
                break;
        }
    }

    void EndValue() {
        record_.values.push_back(std::move(value_));
        value_.clear();
    }

    void EndRecord() {
        records_.push_back(std::move(record_));
        record_ = {};
        started_ = false;
    }

    State state_ = State::LineStart;
    std::string value_;
    CsvLineRecord record_;
    bool started_ = false;
    std::vector<CsvLineRecord> records_;
};

}  // namespace

std::vector<CsvLineRecord> ParseCsvWithLines(std::string_view text) {
    Parser parser;
    std::size_t number = 1;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            parser.Line(text.substr(pos), number);
            break;
        }
        parser.Line(text.substr(pos, end - pos), number);
        pos = end + 1;
        // CRLF counts as one break; otherwise it would add an empty record and shift the line
        // numbers.
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
        ++number;
    }
    return std::move(parser).Finish();
}

std::vector<CsvRecord> ParseCsv(std::string_view text) {
    std::vector<CsvRecord> out;
    for (CsvLineRecord& r : ParseCsvWithLines(text)) out.push_back(std::move(r.values));
    return out;
}

}  // namespace vorna

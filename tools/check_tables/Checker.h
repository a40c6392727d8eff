#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorna::check {

// One refusal: the file (relative to the assets folder), the line it concerns and why.
struct Problem {
    std::string file;
    std::size_t line = 0;
    std::string message;
};

// The smallest tables the game can run on: the quizzes draw ids up to these numbers.
// Tests lower them to check small fixtures.
struct Limits {
    std::size_t cars = 970;
    std::size_t laps = 90;
    std::size_t accelerations = 276;
    std::size_t logos = 55;
    std::size_t opponents = 200;
    std::size_t brandRows = 30;
};

// Returns the text of a file given its path relative to the assets folder, or nothing
// when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

FileReader ReadFromDirectory(std::filesystem::path root);

// Every problem found in the content tables and phrases, in file order.
std::vector<Problem> CheckAssets(const FileReader& read, const Limits& limits = {});

// "file:line: message"
std::string Format(const Problem& problem);

}  // namespace vorna::check

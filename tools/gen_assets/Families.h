// Each family of generated files adds its jobs here; main() runs them on all cores.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Cars.h"
#include "Tables.h"

namespace gen {

struct Job {
    std::string path;                                   // relative to the output folder
    std::function<bool(const std::string& full)> make;  // writes the file, false on failure
    int weight = 1;                                     // rough cost, heavy jobs start first
    // What the file is drawn from besides the generator: empty for all the tables and the
    // icon package together.
    std::string inputs = {};
};
using Jobs = std::vector<Job>;

void AddCarJobs(Jobs& jobs, const Tables& tables);
void AddFlagJobs(Jobs& jobs, const Tables& tables);
class IconSet;
void AddLogoJobs(Jobs& jobs, const Tables& tables, const IconSet& icons);
void AddCollectionJobs(Jobs& jobs, const Tables& tables);
void AddUiJobs(Jobs& jobs);
void AddSoundJobs(Jobs& jobs);
void AddAppIconJobs(Jobs& jobs);

// The look of a car known only by name (lap table, cards): its style row when the name
// is a car of cars.csv, a guess from the name otherwise. The salt should hold the row's
// id: one car may have two rows (two model years), and each needs its own picture.
CarFacts FactsForName(const Tables& tables, const std::string& name, int year, int hp, const std::string& salt);

}  // namespace gen

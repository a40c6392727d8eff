#include "Families.h"
namespace gen {
void AddFlagJobs(Jobs&, const Tables&) {}
void AddLogoJobs(Jobs&, const Tables&) {}
void AddCollectionJobs(Jobs&, const Tables&) {}
void AddUiJobs(Jobs&) {}
void AddSoundJobs(Jobs&) {}
std::vector<std::string> FlagCodes() { return {}; }
}

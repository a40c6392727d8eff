#include "Families.h"
namespace gen {
void AddCollectionJobs(Jobs&, const Tables&) {}
void AddUiJobs(Jobs&) {}
void AddSoundJobs(Jobs&) {}
}

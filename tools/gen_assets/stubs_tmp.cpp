/*
 * Gives AddCollectionJobs an empty body, so calling it leaves the passed Jobs unchanged.
 */
#include "Families.h"
namespace gen {
void AddCollectionJobs(Jobs&, const Tables&) {}
}

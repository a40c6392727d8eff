#include "engine/prefs/PrefStore.h"

// Precompiled once for every test program (they share it): the library set plus the test
// framework.
#pragma once

#include "Library.h"

#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

/*
 * Operations that hide parts of a screen through the shared Show helper: DisableSlides hides both
 * slides, DisableMask2 hides the tool object. Nothing here shows them again.
 */
#include "ui/DEVTest.h"

#include "ui/SceneRefs.h"

namespace vorna {

VORNA_REGISTER(DEVTest, Component) {
    t.Field("slide1", &DEVTest::slide1)
        .Field("slide2", &DEVTest::slide2)
        .Field("bg", &DEVTest::bg)
        .Field("tool", &DEVTest::tool);
    t.Op("DisableSlides", &DEVTest::DisableSlides)
        .Op("DisableMask1", &DEVTest::DisableMask1)
        .Op("DisableMask2", &DEVTest::DisableMask2);
}

void DEVTest::DisableSlides() {
    Show(slide1, false);
    Show(slide2, false);
}

void DEVTest::DisableMask1() {}

void DEVTest::DisableMask2() { Show(tool, false); }

}  // namespace vorna

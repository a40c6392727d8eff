// The report of a faulty question, in every quiz scene: the report pop-up, then an
// analytics event with the mode and the car numbers and a report kept for the backend,
// the thank-you pop-up, and both closed two seconds later.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace vorna {

class ReportManager : public Component {
    VORNA_COMPONENT(ReportManager)
public:
    Ref<GameObject> TnxPopup;
    Ref<GameObject> ReportPopup;
    Ref<CanvasGroup> canvasGroup;

    static constexpr float kCloseSeconds = 2;
    static constexpr float kPopInSeconds = 0.3f;

    void Start() override;
    void Update() override;

    void ShowReport();
    void SendReport();
    void SendToAppmetrica();
    void ClosePopup();
    void UnblockCanvas();
    void OpenFacebook();
    void OpenDiscord();
    // The report or its thank-you card is on the screen: a quiz's clock holds meanwhile.
    [[nodiscard]] bool IsOpen() const;

    // "Mode [Year]" and the like: logos and puzzle by their scene, the others by mode number.
    [[nodiscard]] static std::string ModeName(const std::string& scene, int levelMode);
    // {"mode":...,"car_1":...,"car_2":...}: no spaces, members in this order.
    [[nodiscard]] static std::string ReportJson(const std::string& mode, int car1, int car2);
    // What the backend's listing counts: the mode and the question's car numbers.
    [[nodiscard]] static std::string ReportedCar(const std::string& mode, int car1, int car2);

private:
    void BlockCanvas(bool blocked);
    SequenceHandle closing_ = 0;
    SequenceHandle unblocking_ = 0;
    double nextPump_ = 0;
};

}  // namespace vorna

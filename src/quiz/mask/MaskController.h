// The window over the mask quiz's photograph: opens slowly when a question starts, widens
// by 40 for a coin, and opens fully on request.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

namespace vorna {

class MaskController : public Component {
    VORNA_COMPONENT(MaskController)
public:
    int maskHeightCurrent = 100;
    int maskHeightPost = 0;
    Ref<Canvas> canvasUI;
    Ref<Animator> imageAnim, canvasAnim;
    Ref<Text> coinCount;
    Ref<GameObject> notMoney;

    static constexpr int kWideningPrice = 1;
    static constexpr int kWidening = 40;

    void Start() override { _setStartImageHeight(); }
    void Update() override;

    void SetMaskSize();
    void ShowImage();
    void _setStartImageHeight();
    void ShowNotEnoughMoney();
    void HideNotEnoughMoney();
    void CanvasBlock();
    void CanvasUnBlock();

    int windowHeight() const;

private:
    void SetWindowHeight(int h);
    Sequence SetStartImageHeight();
    Sequence MaskAnim();
    Sequence _showImage();
    SequenceHandle opening_ = 0;
};

}  // namespace vorna

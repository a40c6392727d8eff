// The brand screen: eight brands, each unlocked once for coins; an unlocked brand shows
// the control that starts a quiz on that brand.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

class MenuBrandManager : public Component {
    VORNA_COMPONENT(MenuBrandManager)
public:
    static constexpr int kBrands = 8;
    static constexpr int kPrice = 200;

    Ref<GameObject> unlock_Obj_1, unlock_Obj_2, unlock_Obj_3, unlock_Obj_4, unlock_Obj_5, unlock_Obj_6, unlock_Obj_7,
        unlock_Obj_8;
    Ref<GameObject> loadBtn_1, loadBtn_2, loadBtn_3, loadBtn_4, loadBtn_5, loadBtn_6, loadBtn_7, loadBtn_8;
    Ref<GameObject> fx;
    Ref<Text> coinCount;  // the balance shown in the top bar

    void Update() override;
    void Start() override { CheckUnlockIems(); }
    void CheckUnlockIems();
    void Unlock(int brand);
    void Unlock_1() { Unlock(1); }
    void Unlock_2() { Unlock(2); }
    void Unlock_3() { Unlock(3); }
    void Unlock_4() { Unlock(4); }
    void Unlock_5() { Unlock(5); }
    void Unlock_6() { Unlock(6); }
    void Unlock_7() { Unlock(7); }
    void Unlock_8() { Unlock(8); }
    void BackToMenu();

    static std::string KeyOf(int brand);

private:
    const Ref<GameObject>* LockOf(int brand) const;
    const Ref<GameObject>* StartOf(int brand) const;
};

}  // namespace vorna

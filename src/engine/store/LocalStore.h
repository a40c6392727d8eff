// The local store's confirmation sheet: names the product and its price, says plainly that
// this is a test purchase and no money is charged, and answers with Confirm or Cancel.
#pragma once

#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace vorna {

struct Product;

class LocalStore : public Component {
    VORNA_COMPONENT(LocalStore)
public:
    Ref<GameObject> sheet;
    Ref<Text> productName;
    Ref<Text> price;
    static inline Ref<LocalStore> instance;

    void Awake() override;
    void OnDestroy() override;

    void Confirm();
    void Cancel();
    void Present(const Product& product);
    void Close();
};

}  // namespace vorna

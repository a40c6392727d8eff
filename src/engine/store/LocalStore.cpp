/*
 * Shows the product being bought and passes the player's answer to the active receipt store. The
 * store calls Present, and the sheet's Confirm and Cancel call back into the store, which holds
 * the pending purchase; the sheet itself keeps none.
 */
#include "engine/store/LocalStore.h"

#include "engine/locale/Localization.h"
#include "engine/store/LocalReceiptStore.h"

namespace vorna {
VORNA_REGISTER(LocalStore, Component) {
    t.Field("sheet", &LocalStore::sheet)
        .Field("productName", &LocalStore::productName)
        .Field("price", &LocalStore::price);
    t.Op("Confirm", &LocalStore::Confirm).Op("Cancel", &LocalStore::Cancel);
}

void LocalStore::Awake() {
    instance = this;
    Close();
}

// A sheet that goes with its scene takes its open purchase with it, as a cancel.
void LocalStore::OnDestroy() {
    // A sheet that another has since replaced as the instance must not cancel the purchase now
    // shown there.
    if (instance.get() != this) return;
    if (LocalReceiptStore* store = LocalReceiptStore::Active(); store && store->PendingProduct()) store->Cancel();
    instance = nullptr;
}

void LocalStore::Present(const Product& product) {
    if (Text* t = productName.get()) t->text = Localization::Get(product.definition.title);
    if (Text* t = price.get()) t->text = product.localizedPriceString;
    if (GameObject* s = sheet.get()) s->SetActive(true);
}

void LocalStore::Close() {
    if (GameObject* s = sheet.get()) s->SetActive(false);
}

void LocalStore::Confirm() {
    // Hidden before the store answers: its callbacks may start another purchase, whose sheet would
    // otherwise be closed again.
    Close();
    if (LocalReceiptStore* store = LocalReceiptStore::Active()) store->Confirm();
}

void LocalStore::Cancel() {
    Close();
    if (LocalReceiptStore* store = LocalReceiptStore::Active()) store->Cancel();
}

}  // namespace vorna

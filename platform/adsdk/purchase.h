// The local store's purchase flow: a confirmation dialog over the game (drawn by the ad
// network's overlay), then the store's answer, bought or cancelled, delivered in the events
// stage like every reply of the network. Nothing is charged: the flow stands in for a store.
#pragma once

#include <functional>
#include <string>

namespace engine::adsdk {

enum class PurchaseResult { Bought, Cancelled };

/// Asks the player to confirm buying `product` for `price`; `done` runs once with the answer.
/// While a dialog is open another request is cancelled at once.
void purchase(std::string product, std::string price, std::function<void(PurchaseResult)> done);
bool purchaseDialogShowing();
/// The player's answer to the open dialog; nothing when none is open.
void answerPurchase(bool buy);

}  // namespace engine::adsdk

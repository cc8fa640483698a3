/*
 * Checks that an advertisement overlay can be shown, then creates it and hands it the showing.
 * CanOpen can be asked alone, as it creates no overlay. On failure both methods return false and
 * write the reason to `error`, which must not be null.
 */
#include "lobby_ui/RewardedADPresenter.h"

#include <utility>

#include "frame/GameDefine.h"
#include "frame/ObjectManager.h"
#include "frame/UtilityClass.h"
#include "lobby_ui/UIManager.h"
#include "lobby_ui/UIRewardedAD.h"
#include "platform/engine/TypeName.h"
#include "platform/ui/Resources.h"

bool RewardedADPresenter::CanOpen(std::string* error) {
    const std::string path =
        UtilityClass::StrFormat("{0}/{1}", GameDefine::m_strPathUICommon, TypeName<UIRewardedAD>());
    // The instance is tested before it is used, and the order of the two conditions matters.
    if (!UIManager::hasInstance() || UIManager::Instance().GetADParent() == nullptr) {
        *error = "the UI root has no advertisement layer";
        return false;
    }
    // Loaded here just to learn whether the template exists.
    if (Resources::Load(path) == nullptr) {
        *error = "the template " + path + " cannot be loaded";
        return false;
    }
    return true;
}

bool RewardedADPresenter::Open(RewardedAdShowing showing, std::string* error) {
    if (!CanOpen(error)) {
        return false;
    }
    auto* ad = ObjectManager::Instance().LoadUI<UIRewardedAD>(GameDefine::m_strPathUICommon);
    if (ad == nullptr) {
        *error = "the advertisement overlay could not be made";
        return false;
    }
    // The showing is moved only once an overlay exists to take it.
    ad->Open(std::move(showing));
    return true;
}

/*
 * Fills six stat texts from one character and formats the account's attack bonus. Find looks the
 * texts up once and keeps the pointers, and Show writes through them on each call, so Find has to
 * run first: before it every pointer is null and Show writes nothing.
 */
#include "lobby_ui/CharStatView.h"

#include <utility>

#include "account/UserChar.h"
#include "account/UserManager.h"
#include "frame/UtilityClass.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/FindChecked.h"
#include "platform/ui/Text.h"

void CharStatView::Find(GameObject* stat) {
    m_textStr = FindChecked<Text>(stat, "Str/Text");
    m_textDef = FindChecked<Text>(stat, "Def/Text");
    m_textSpe = FindChecked<Text>(stat, "Spe/Text");
    m_textHP = FindChecked<Text>(stat, "HP/Text");
    m_textCP = FindChecked<Text>(stat, "CP/Text");
    m_textCri = FindChecked<Text>(stat, "Cri/Text");
}

void CharStatView::Show(const UserChar& ch) const {
    // The pairs fix which stat lands in which text: CP takes CRI_RATE and Cri takes CRI_DMG.
    const std::pair<Text*, STAT_TYPE> rows[] = {
        {m_textStr, STAT_TYPE::ATTACK}, {m_textDef, STAT_TYPE::DEFENSE}, {m_textSpe, STAT_TYPE::SPEED},
        {m_textHP, STAT_TYPE::HP},      {m_textCP, STAT_TYPE::CRI_RATE}, {m_textCri, STAT_TYPE::CRI_DMG}};
    for (const auto& [text, type] : rows) {
        if (text != nullptr) {
            text->text =
                UtilityClass::ToString(ch.m_cStat.GetStat(type), type == STAT_TYPE::SPEED ? "N2" : "");
        }
    }
}

std::string CharStatView::GetAbilityText() {
    // Reads the account-wide collection, not a character, so it needs no Find.
    return UtilityClass::StrFormat(
        "+ {0}", UserManager::Instance().GetUserStatCollection().GetStat(STAT_TYPE::ATTACK));
}

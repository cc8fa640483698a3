#pragma once

// A signed-in player's state for reviewing the lobby and its popups (sparkduel --show): a
// nickname, a rating in class 6, currencies with a golden key on its way, some characters and
// cards owned at different levels and with pieces, others still locked. Nothing is saved.
class LobbySampleUser {
public:
    static void Apply();
};

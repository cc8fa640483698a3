#pragma once

// Registers the component kinds and controllers of the battle screen's templates: the effects'
// EffectData, the card slots' press feel, the loading screen and the buff icon.
void RegisterBattleUIKinds();

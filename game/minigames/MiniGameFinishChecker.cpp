#include "game/minigames/MiniGameFinishChecker.h"

// A marker: the player controller reacts to it (it has no behaviour of its own).

#pragma once

#include <QList>
#include <QString>
#include <optional>

// Stored virtual key codes (46 = M, 49 = Space, 36 = Return, 96 = F5, …)
// and the X keysyms they stand for. A key is known by its first-level
// keysym, so the key that types "m" is 46 on every layout. Keys outside the
// table are stored as keysymCodeBase + keysym, which keeps the mapping one
// to one: what is recorded is exactly what is grabbed again.
namespace KeyCodes {

constexpr int keysymCodeBase = 0x20000000;

// The keysyms a code stands for, the one to prefer first: 46 → m;
// 83 (keypad 1) → KP_1, KP_End. Empty for a code that stands for no key.
QList<quint32> keysyms(int keyCode);

// The code of a key's first-level keysym; none for NoSymbol and for
// modifier keys, which are no key of a combination.
std::optional<int> fromKeysym(quint32 keysym);

// The first-level keysym of a Qt key, for key events that carry no native
// key (events a program sends itself).
std::optional<quint32> keysymForQtKey(int qtKey);

bool isModifier(quint32 keysym);

// What the keysym types; empty for function keys, dead keys and keysyms
// without a character.
QString characters(quint32 keysym);

}

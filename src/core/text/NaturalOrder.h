#pragma once

#include <QCollator>

// Names in the order people read them, as a file manager lists them:
// "Kapitel 2" before "Kapitel 10", "Äpfel" beside "apfel", by the rules of
// the user's language; German where the system sets none (the C locale
// would compare code points).
namespace NaturalOrder {

QCollator collator();

}

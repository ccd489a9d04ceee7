#include "assets.h"
void makeSounds(const QString &, const QString &) {}

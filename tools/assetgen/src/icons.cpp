#include "assets.h"
void makeIcons(const QString &) {}

#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace rillmint::testing {

// A valid PNG file whose header claims a picture of `size` (8-bit RGB) and whose rows are all zeros: about a
// megabyte for 20000 × 20000, which inflates to 1.2 GB, a black picture.
QByteArray png_bomb(QSize size);

// An ICO file holding `pictures` (each the bytes of a PNG file), whose directory says each is 256 × 256, as
// an icon file may whatever the PNG picture inside holds.
QByteArray ico_of(const QList<QByteArray> &pictures);

// Writes `bytes` to `path` inside `directory`, making its folder.
bool place_file(const QString &directory, const QString &path, const QByteArray &bytes);

} // namespace rillmint::testing

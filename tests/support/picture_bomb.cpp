#include "tests/support/picture_bomb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <zlib.h>

namespace rillmint::testing {

namespace {

constexpr qint64 kChunkBytes = 1 << 20;
constexpr quint32 kAdlerModulus = 65521;

void append_big_endian(QByteArray &bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.append(char((value >> shift) & 0xff));
    }
}

void append_little_endian(QByteArray &bytes, quint32 value, int length) {
    for (int index = 0; index < length; ++index) {
        bytes.append(char((value >> (8 * index)) & 0xff));
    }
}

// Deflates `length` zeros with `flush` on `stream`, whose output so far is kept.
QByteArray deflate_zeros(z_stream &stream, qint64 length, int flush) {
    static const QByteArray zeros(kChunkBytes, '\0');
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
    stream.avail_in = uInt(length);
    char buffer[1 << 14];
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(buffer, int(sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0);
    return out;
}

// A zlib stream of `length` zeros. After a full flush deflate starts afresh, so every further megabyte of
// zeros deflates to the same bytes, which are repeated rather than deflated again; the last part is a raw
// stream of its own, and the checksum of zeros alone is worked out.
QByteArray deflated_zeros(qint64 length) {
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    const qint64 chunks = length / kChunkBytes;
    QByteArray out = deflate_zeros(stream, chunks > 0 ? kChunkBytes : 0, Z_FULL_FLUSH);
    if (chunks > 1) {
        const QByteArray again = deflate_zeros(stream, kChunkBytes, Z_FULL_FLUSH);
        out.append(again.repeated(chunks - 1));
    }
    deflateEnd(&stream);
    z_stream rest{};
    deflateInit2(&rest, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    out.append(deflate_zeros(rest, length - chunks * kChunkBytes, Z_FINISH));
    deflateEnd(&rest);
    // Adler-32 of zeros: its low sum stays 1, its high sum counts the bytes.
    append_big_endian(out, (quint32(length % kAdlerModulus) << 16) | 1);
    return out;
}

void append_chunk(QByteArray &png, const char *type, const QByteArray &data) {
    append_big_endian(png, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    append_big_endian(
        png, quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()))));
}

} // namespace

QByteArray png_bomb(QSize size) {
    QByteArray header;
    append_big_endian(header, quint32(size.width()));
    append_big_endian(header, quint32(size.height()));
    header.append(char(8)); // bits per sample
    header.append(char(2)); // RGB
    header.append(QByteArray(3, '\0'));
    QByteArray png = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
    append_chunk(png, "IHDR", header);
    // Each row: its filter byte (none) and three bytes a pixel.
    append_chunk(png, "IDAT", deflated_zeros((1 + 3 * qint64(size.width())) * size.height()));
    append_chunk(png, "IEND", QByteArray());
    return png;
}

QByteArray ico_of(const QList<QByteArray> &pictures) {
    QByteArray ico;
    append_little_endian(ico, 0, 2);
    append_little_endian(ico, 1, 2); // an icon
    append_little_endian(ico, quint32(pictures.size()), 2);
    quint32 offset = quint32(6 + 16 * pictures.size());
    for (const QByteArray &picture : pictures) {
        ico.append(QByteArray(4, '\0'));  // 256 × 256, no palette
        append_little_endian(ico, 1, 2);  // planes
        append_little_endian(ico, 32, 2); // bits per pixel
        append_little_endian(ico, quint32(picture.size()), 4);
        append_little_endian(ico, offset, 4);
        offset += quint32(picture.size());
    }
    for (const QByteArray &picture : pictures) {
        ico.append(picture);
    }
    return ico;
}

bool place_file(const QString &directory, const QString &path, const QByteArray &bytes) {
    const QString file_path = QDir(directory).filePath(path);
    if (!QDir().mkpath(QFileInfo(file_path).path())) {
        return false;
    }
    QFile file(file_path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace rillmint::testing

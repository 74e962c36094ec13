// SPDX-License-Identifier: MIT
// The check every desktop back end makes before it names a file to the
// desktop (imageFileUsable). A file it takes has a size within the decoder's
// limit and decodes to that size or not at all; a bitmap that Qt's BMP reader
// decodes under that limit is taken.
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "platform/linux/image/image_file.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzzFolder() + "/picture.bmp";
    writeFuzzFile(path, bytes);

    const bool usable = tapisto::imageFileUsable(path);
    tapisto::ImageFile file(path);
    FUZZ_CHECK(file.usable() == usable);
    if (usable) {
        const QSize s = file.size();
        FUZZ_CHECK(s.width() > 0 && s.height() > 0);
        FUZZ_CHECK(qint64(s.width()) * s.height() <= (qint64(tapisto::kDecodeLimitMiB) << 20));
        QImage image;
        if (file.read(&image))
            FUZZ_CHECK(image.isNull() || image.size() == s);
    }

    // What the BMP reader decodes must not be refused.
    QByteArray raw = QByteArray::fromRawData(bytes.data(), qsizetype(size));
    QBuffer buffer(&raw);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(tapisto::kDecodeLimitMiB);
    QImage decoded;
    if (reader.read(&decoded) && !decoded.isNull())
        FUZZ_CHECK(usable);
    return 0;
}

// The bitmap decode as the X11 back end does it: Qt's BMP reader first, any
// other image format by its content after that, under the same allocation
// limit; then the picture scaled to cover monitors of a small root, in both
// canvas formats, and decoded straight into a canvas of its own size as a
// screen-sized picture is.
#include "fuzz_check.h"
#include "platform/linux/x11_root_wallpaper.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRect>

#include <cstdint>
#include <memory>

namespace {

constexpr int kDecodeLimitMiB = 256;  // as the back end

std::unique_ptr<QImageReader> readerFor(QBuffer& buffer)
{
    buffer.seek(0);
    auto reader = std::make_unique<QImageReader>(&buffer, "bmp");
    reader->setAllocationLimit(kDecodeLimitMiB);
    reader->setAutoDetectImageFormat(false);
    if (reader->canRead())
        return reader;
    buffer.seek(0);
    reader = std::make_unique<QImageReader>(&buffer);
    reader->setAllocationLimit(kDecodeLimitMiB);
    return reader->canRead() ? std::move(reader) : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);

    auto reader = readerFor(buffer);
    if (!reader)
        return 0;
    const QSize size0 = reader->size();
    QImage image;
    if (!reader->read(&image) || image.isNull())
        return 0;

    const std::vector<QRect> monitors = {QRect(0, 0, 40, 48), QRect(40, 0, 24, 30), QRect(50, 20, 14, 28)};
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB16}) {
        QImage canvas(64, 48, format);
        tapisto::coverMonitors(image, monitors, canvas);
        FUZZ_CHECK(canvas.size() == QSize(64, 48) && canvas.format() == format);
    }

    // Straight into a canvas, as for a picture of the screen's size.
    if (size0.isValid() && qint64(size0.width()) * size0.height() <= 4096 * 4096) {
        auto again = readerFor(buffer);
        if (again) {
            QImage canvas(size0, QImage::Format_RGB32);
            if (again->read(&canvas))
                FUZZ_CHECK(!canvas.isNull());
        }
    }
    return 0;
}

// SPDX-License-Identifier: MIT
#include "platform/linux/image/image_file.h"

#include <algorithm>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace tapisto {

ImageFile::ImageFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    if (fstat(fd, &status_) != 0 || !S_ISREG(status_.st_mode) ||
        !file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return;
    }
    // The BMP reader straight away spares loading every image plugin to ask
    // it; other formats still get their chance by content.
    reader_ = makeReader("bmp");
    reader_->setAutoDetectImageFormat(false);
    if (!reader_->canRead()) {
        file_.seek(0);
        reader_ = makeReader(QByteArray());
    }
    // canRead() looks at the magic only; the size comes from the whole
    // header, which is where the decoder refuses what it cannot take.
    if (reader_->canRead())
        size_ = reader_->size();
    // Qt's BMP reader gives a top-down bitmap's height as the header has it:
    // negative.
    if (size_.width() > 0 && size_.height() < 0 && size_.height() != std::numeric_limits<int>::min())
        size_.setHeight(-size_.height());
    const QImage::Format format = size_.isValid() ? reader_->imageFormat() : QImage::Format_Invalid;
    const qint64 bytesPerPixel = format == QImage::Format_Invalid ? 4 : std::max(1, QImage::toPixelFormat(format).bitsPerPixel() / 8);
    if (size_.isEmpty() || qint64(size_.width()) * size_.height() * bytesPerPixel > qint64(kDecodeLimitMiB) << 20) {
        reader_.reset();
        size_ = QSize();
    }
}

std::unique_ptr<QImageReader> ImageFile::makeReader(const QByteArray& format)
{
    auto reader = std::make_unique<QImageReader>(&file_, format);
    reader->setAllocationLimit(kDecodeLimitMiB);
    return reader;
}

bool imageFileUsable(const std::string& path)
{
    return ImageFile(path).usable();
}

}  // namespace tapisto

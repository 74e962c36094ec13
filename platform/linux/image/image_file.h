// SPDX-License-Identifier: MIT
#pragma once

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include <memory>
#include <string>

#include <sys/stat.h>

namespace tapisto {

// Enough for an 8192 x 8192 picture. A header that claims more is refused
// before anything is allocated.
inline constexpr int kDecodeLimitMiB = 256;

// A picture file opened for decoding by its own bytes (no QString round
// trip, which would mangle names that are not valid UTF-8). Only regular
// files, opened without blocking, so that a FIFO or a device can never hold
// the caller; only the header is read until read() is called.
class ImageFile {
public:
    explicit ImageFile(const std::string& path);

    // Whether the header was read and the decoder would take it: a known
    // format, a size, and no more pixels than the decoder may allocate.
    bool usable() const { return reader_ != nullptr; }
    QSize size() const { return size_; }
    QImage::Format format() const { return reader_->imageFormat(); }
    // A picture whose pixels come out at another size than its header gave
    // (a GIF frame beyond its screen, say) is refused: callers size their
    // buffers from size().
    bool read(QImage* image)
    {
        if (!reader_->read(image))
            return false;
        if (image->isNull() || image->size() == size_)
            return true;
        *image = QImage();
        return false;
    }

    // The open file, for linking or copying exactly what was checked.
    int descriptor() const { return file_.handle(); }
    const struct stat& status() const { return status_; }

private:
    std::unique_ptr<QImageReader> makeReader(const QByteArray& format);

    QFile file_;
    struct stat status_ {};
    std::unique_ptr<QImageReader> reader_;
    QSize size_;
};

// The one check every desktop back end makes before it names a file to the
// desktop: ImageFile(path).usable().
bool imageFileUsable(const std::string& path);

}  // namespace tapisto

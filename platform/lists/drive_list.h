// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>

namespace tapisto {

// The drive list: the roots of the mounted volumes, "/" first.
class DriveList {
public:
    virtual ~DriveList() = default;

    // Selects the volume whose root is the longest prefix of `path`. When
    // the selected drive really changes, the change handler runs before this
    // returns.
    virtual void setDrive(const std::string& path) = 0;
    // The selected drive's root.
    virtual std::string drive() const = 0;
    virtual int listCount() const = 0;
    // The entry's text: the volume's root path.
    virtual std::string list(int index) const = 0;
    virtual int listIndex() const = 0;
    // Runs when the selected drive changes, by code or by the user.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

}  // namespace tapisto

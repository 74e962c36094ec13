// SPDX-License-Identifier: MIT
// A Linux service that a Windows target compiles: the check must refuse it.

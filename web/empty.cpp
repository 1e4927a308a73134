// SPDX-License-Identifier: GPL-3.0-or-later
// The module is api.cpp alone; an executable needs one source of its own.

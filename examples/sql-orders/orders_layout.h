// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The grid's columns, in the order of the orders table's fields, and their
// sizes on screen: the window sets them, and a test that clicks into it finds
// its cells by them.
#pragma once

namespace OrdersLayout {

enum Column { kId, kCustomer, kItem, kQuantity, kPaid, kColumnCount };

inline constexpr int kColumnWidths[kColumnCount] = { 60, 140, 150, 70, 50 };
inline constexpr int kRowHeight = 24;

} // namespace OrdersLayout

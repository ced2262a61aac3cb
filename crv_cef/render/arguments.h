// How a page's call arguments travel in a process message: one list entry
// per argument, at the argument's position.
#pragma once

#include <cstddef>

#include "cef/include/cef_v8.h"
#include "cef/include/cef_values.h"

namespace crv::cef {

// Booleans, 32-bit integers, other numbers and strings (UTF-16 as the page
// holds it) are set at `index`; undefined, null, objects, arrays and
// functions set nothing there. Borrows `value`.
void put_argument(cef_list_value_t* list, std::size_t index, cef_v8_value_t* value);

}  // namespace crv::cef

// The storage behind list and dictionary values, shared by parents and the
// child handles they give out.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "include/capi/cef_values_capi.h"

namespace cef_runtime {

struct ListData;
struct DictData;

using Value = std::variant<std::monostate, bool, int, double, std::u16string,
                           std::shared_ptr<DictData>, std::shared_ptr<ListData>>;

struct ListData {
    std::vector<Value> items;
};

struct DictData {
    std::map<std::u16string, Value> items;
};

std::shared_ptr<ListData> deep_copy(const ListData& list);
std::shared_ptr<DictData> deep_copy(const DictData& dict);

// Handles over existing storage (one reference for the caller).
cef_list_value_t* wrap_list(std::shared_ptr<ListData> data);
cef_dictionary_value_t* wrap_dictionary(std::shared_ptr<DictData> data);

// The storage behind a handle created by this runtime.
std::shared_ptr<ListData> list_data(cef_list_value_t* list);
std::shared_ptr<DictData> dictionary_data(cef_dictionary_value_t* dict);

}  // namespace cef_runtime

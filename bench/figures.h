// What a benchmark reports of its runs: the median, the least and the greatest of one figure.
// An empty list of runs gives zero.
#pragma once

#include <algorithm>
#include <vector>

namespace bench {

template <typename T>
T median(std::vector<T> values) {
    if (values.empty()) return T{};
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

template <typename T>
T minimum(const std::vector<T>& values) {
    return values.empty() ? T{} : *std::min_element(values.begin(), values.end());
}

template <typename T>
T maximum(const std::vector<T>& values) {
    return values.empty() ? T{} : *std::max_element(values.begin(), values.end());
}

}  // namespace bench

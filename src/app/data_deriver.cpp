/*
 * Builds a factory whose every call makes a DataDeriver over one data set.
 */
#include "app/data_deriver.hpp"

namespace tessaro {

DeriverFactory DataDeriverFactory(BankData& data) {
  return [&data]() -> std::unique_ptr<Deriver> { return std::make_unique<DataDeriver>(data); };
}

}  // namespace tessaro

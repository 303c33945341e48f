#pragma once
// Column names of the remote-configuration tables: settings keep their value in "value".
namespace Vantor {

struct FlightColumns {
    static constexpr const char* VALUE = "value";
};

}  // namespace Vantor

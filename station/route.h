#pragma once

namespace tablino {

// What a message is printed as.
enum class Route { None, Prociv, Rally, Plain };

} // namespace tablino

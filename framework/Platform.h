#pragma once

namespace Vantor {

enum class Platform { Android = 0, iOS = 1 };

}  // namespace Vantor

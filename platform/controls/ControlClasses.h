#pragma once

namespace platform {

/// Makes every standard control known to stored layouts by its class name.
void RegisterControlClasses();

} // namespace platform

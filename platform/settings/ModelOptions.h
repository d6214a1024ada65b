#pragma once

namespace model {
class TModelOptions;
}

namespace platform {

/// The option values the model reads, answered from the live option records
/// and the options holder; installed in the model's registry at start-up.
model::TModelOptions& ModelOptions();

} // namespace platform

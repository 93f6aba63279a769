#pragma once

// Item indices of the choice controls that several steps test by item.

namespace ferrovane {

enum Configuration : int { kBeamer, kPistol, kSMG, kStaff, kRifle, kCannon, kConfigurationCount };

// The items of both quality boxes, Accurate and Reliable.
enum Quality : int { kNormalQuality, kFine, kVeryFine, kCheap };

}  // namespace ferrovane

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class CCatalogue;

// The catalogue Tr looks texts up in; nullptr for the original texts. The
// catalogue must outlive every text Tr handed out from it.
void SetCurrentCatalogue(const CCatalogue* catalogue);

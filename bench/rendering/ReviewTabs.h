#pragma once

// Child process of bench_rendering: the six result views of a finished review (five markdown
// answers and the flowchart) in the tabs of one 1200 x 800 window, each tab shown once in turn.
// Prints one line of timings, then the memory of the process tree (see ProcessTreeMemory.h):
//   <again> <first> <putAway> <diagramAgain> <diagramFirst>
// again: median time to show the second answer's tab again after its page was put away while
// hidden (each round hides it until its page is put away anew); first: the same tab's first
// showing, for scale; putAway: 1 when the page had been put away before every round; the same
// two times for the flowchart's tab. Milliseconds, from the tab switch until the page shows its
// content at its settled height.
int showReviewTabs();

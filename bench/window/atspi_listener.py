"""A stand-in screen reader for the benchmark: listens on the accessibility bus to the text
events a reader follows, so that the bridge sends them, and does nothing else."""
import pyatspi

pyatspi.Registry.registerEventListener(
    lambda event: None, "object:text-changed", "object:text-caret-moved",
    "object:text-selection-changed", "object:property-change:accessible-name")
pyatspi.Registry.start()

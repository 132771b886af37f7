# The fuzz target.

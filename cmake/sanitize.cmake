# Sanitizer builds.

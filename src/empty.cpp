// Placeholder so that a subsystem library without rule files still builds.

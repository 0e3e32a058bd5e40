extends Node

# Runs first (start) or last (stop) among the nodes' _process calls of a
# frame, so that the time between is the 10,000 scripts' share alone.
var is_stop = false
var main = null

func _process(_delta):
	if is_stop:
		main.frame_done(OS.get_ticks_usec())
	else:
		main.frame_started(OS.get_ticks_usec())

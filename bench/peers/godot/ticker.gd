extends Node

var ticks = 0

func _process(_delta):
	ticks += 1

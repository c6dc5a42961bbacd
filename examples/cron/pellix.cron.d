# /etc/cron.d/pellix: runs Pellix once a day, at 05:30 local time, as the user
# pellix, in the directory that holds its settings file pellix.CFG and its
# schedule file post.dat (here /srv/pellix/lobby). Install it as /etc/cron.d/pellix
# (a name in /etc/cron.d holds no dot), owned by root, mode 0644.
# The screen text of the last run is in pellix.out (PELLIX.LOG keeps the history).
# Standard error stays cron's: a failed run's line is mailed to MAILTO, and the
# error report is in /srv/pellix/lobby/pellix.err.
MAILTO=root
30 5 * * * pellix cd /srv/pellix/lobby && /usr/bin/pellix </dev/null >pellix.out

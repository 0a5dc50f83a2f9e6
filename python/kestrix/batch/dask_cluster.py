"""The Dask engine of kestrix.batch: the workers of a dask.distributed cluster."""

import os
import threading
import time
import uuid


class DaskCluster:
    """The items as tasks of a Dask cluster, no more at once than its
    threads. A worker that dies is the scheduler's to replace (its nanny
    restarts it) and the task is run again as many times as the scheduler's
    distributed.scheduler.allowed-failures allows; an item past its time
    limit, or running at Ctrl-C, has its task cancelled and its worker
    process stopped. run(task) is what a worker does with a task."""

    def __init__(self, client, run):
        self.client = client
        self.run = run
        self.running = {}

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        if self.running:
            try:
                self._stop(list(self.running))
            except OSError:  # a cluster that the Ctrl-C reached too: its tasks end with it
                pass

    def answers(self, tasks, kill_after):
        from distributed import wait
        from distributed.scheduler import KilledWorker
        batch = uuid.uuid4().hex
        waiting = list(range(len(tasks)))[::-1]
        slots = max(sum(self.client.nthreads().values()), 1)
        while waiting or self.running:
            while waiting and len(self.running) < slots:
                index = waiting.pop()
                future = self.client.submit(self.run, tasks[index], key=f"kestrix-batch-{batch}-{index}",
                                            pure=False)
                self.running[future] = (index, time.monotonic())
            timeout = None
            if kill_after is not None:
                timeout = max(0.0, min(started for _, started in self.running.values()) + kill_after
                              - time.monotonic())
            try:
                finished = wait(list(self.running), timeout=timeout, return_when="FIRST_COMPLETED").done
            except TimeoutError:
                finished = ()
            for future in finished:
                index, _ = self.running.pop(future)
                try:
                    answer = future.result()  # made again if its worker died since it finished
                except KilledWorker as error:
                    tries = error.allowed_failures + 1
                    yield index, dict(status="worker died",
                                      message=f"the worker died on each of its {tries} attempts"), tries
                except Exception as error:  # what the cluster could not do with it (pickling, say)
                    yield index, dict(status="error", message=f"{type(error).__name__}: {error}"), 1
                else:
                    yield index, answer, 1
            if kill_after is not None:
                now = time.monotonic()
                late = [f for f, (_, started) in self.running.items() if now >= started + kill_after]
                if late:
                    indices = [self.running[f][0] for f in late]
                    self._stop(late)
                    for index in indices:
                        yield index, dict(status="time limit"), 1

    def _stop(self, futures):
        # Cancelled first, so that the scheduler does not run them again
        # when their workers die.
        keys = {f.key for f in futures}
        processing = self.client.processing()
        self.client.cancel(futures, force=True)
        for future in futures:
            self.running.pop(future, None)
        workers = [address for address, running in processing.items() if keys.intersection(running)]
        if workers:
            # Not waited for: a worker already gone (a Ctrl-C reaches a local
            # cluster's workers too) is not answered before the connection's
            # timeout, and it is stopped already.
            threading.Thread(target=_end_worker_processes, args=(self.client, workers), daemon=True).start()


def _end_worker_processes(client, workers):
    try:
        client.run(_end_worker_process, workers=workers, wait=False, on_error="ignore")
    except Exception:  # the cluster or the client closed meanwhile: nothing left to stop
        pass


async def _end_worker_process():
    # Run on a Dask worker's event loop, beside the task thread it ends.
    os._exit(1)

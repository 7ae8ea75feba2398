/** "My assignments": a department's work orders, their records and how they are closed. */
import { useCallback, useEffect, useMemo, useState } from 'react';
import { loadTenant } from '../../shared/data/tenant-context';
import { friendlyError } from '../../shared/data/errors';
import type { BusinessCalendar } from '../../domain/business-calendar';
import { localToday } from '../../domain/calendar-date';
import { checkTransition } from '../../domain/status-machines';
import { tenantCalendar } from '../../domain/tenant-calendar';
import { WORK_ORDER_STATUS_LABELS } from '../../domain/vocabularies';
import { Banner } from '../../shared/ui/banner';
import { InfoTip } from '../../shared/ui/info-tip';
import { EmptyState, StepHeader } from '../../shared/ui/page-parts';
import { callMutation } from '../../shared/data/backend-call';
import { AssignmentCard } from './assignment-card';
import {
  activeAssignments,
  completedAssignments,
  inScope,
  isActiveStatus,
  NO_SCOPE_NOTE,
  type ClosingForm,
} from './assignment-rules';
import { CompletedCard } from './completed-card';
import type { ReviewFlag } from './file-rows';
import { loadAssignments, type AssignmentFile, type RespondData } from './respond-data';
import { uploadBatch, uploadItems, type UploadItem } from './upload-batch';
import './records.css';

const EMPTY: RespondData = {
  scope: null,
  orders: [],
  files: [],
  requests: new Map(),
  departments: new Map(),
};

const statusLabel = (s: string | null) =>
  (s && (WORK_ORDER_STATUS_LABELS as Record<string, string>)[s]) ?? s ?? '—';

export default function RespondScreen() {
  const [data, setData] = useState<RespondData>(EMPTY);
  const [loading, setLoading] = useState(true);
  const [calendar, setCalendar] = useState<BusinessCalendar>(() => tenantCalendar());
  const [tab, setTab] = useState<'active' | 'completed'>('active');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [form, setForm] = useState<{ orderId: string; form: ClosingForm } | null>(null);
  const [notes, setNotes] = useState<Record<string, string>>({});
  const [uploads, setUploads] = useState<UploadItem[]>([]);

  const reload = useCallback(async (): Promise<boolean> => {
    try {
      setData(await loadAssignments());
      return true;
    } catch (e) {
      setError(friendlyError(e));
      return false;
    }
  }, []);

  useEffect(() => {
    let live = true;
    loadAssignments()
      .then((loaded) => live && setData(loaded))
      .catch((e: unknown) => live && setError(friendlyError(e)))
      .finally(() => live && setLoading(false));
    loadTenant()
      .then((t) => live && t && setCalendar(tenantCalendar(t)))
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [reload]);

  const today = localToday();
  const mine = useMemo(() => inScope(data.orders, data.scope), [data]);
  const active = activeAssignments(mine);
  const completed = completedAssignments(mine);
  const filesOf = (orderId: string) => data.files.filter((f) => f.workOrderId === orderId);
  const deptName = (id: string) => data.departments.get(id) ?? id;

  const run = async (action: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    try {
      await action();
    } catch (e) {
      setError(friendlyError(e));
    } finally {
      await reload();
      setBusy(false);
    }
  };

  const move = (
    orderId: string,
    from: string | null,
    to: string,
    fields: Record<string, unknown>,
  ) =>
    run(async () => {
      const check = checkTransition('workOrder', from ?? '', to);
      if (!check.ok) throw new Error(check.reason);
      await callMutation(
        'transitionWorkOrder',
        { workOrderId: orderId, expectedStatus: from ?? '', to, ...fields },
        'work order update failed',
      );
      setForm(null);
      setNotes((n) => ({ ...n, [orderId]: '' }));
    });

  const flag = (file: AssignmentFile, which: ReviewFlag, on: boolean) =>
    run(async () => {
      await callMutation(
        'setFileNodeFlags',
        { fileId: file.id, [which]: on },
        'could not update flags',
      );
    });

  const upload = (orderId: string, requestId: string, files: File[]) => {
    if (busy || !files.length) return;
    const items = uploadItems(orderId, files);
    setUploads((all) => [...all, ...items]);
    const update = (id: string, change: Partial<UploadItem>) =>
      setUploads((all) => all.map((u) => (u.id === id ? { ...u, ...change } : u)));
    void (async () => {
      setBusy(true);
      setError(null);
      const failed = await uploadBatch({ requestId, workOrderId: orderId }, files, items, update);
      const reloaded = await reload();
      if (failed && reloaded)
        setError(
          "Some files didn't finish uploading — see the marked files below and try them again.",
        );
      setBusy(false);
    })();
  };

  return (
    <div className="respond records-page" aria-busy={loading}>
      <StepHeader
        kicker="Respond"
        title="My assignments"
        lede={
          <>
            Everything sent to your department, soonest due date first.{' '}
            <InfoTip label="About your assignments" placement="bottom">
              You handle your department's part. You can also see what other departments are
              returning, so the town answers with one voice.
            </InfoTip>
          </>
        }
      />
      <div aria-live="assertive">
        {error ? (
          <Banner tone="over" title="Something went wrong">
            {error}
          </Banner>
        ) : null}
      </div>
      {data.scope !== null && data.scope.length === 0 && !loading ? (
        <Banner tone="info" title="All departments">
          {NO_SCOPE_NOTE}
        </Banner>
      ) : null}
      <div className="tabs" role="tablist" aria-label="Assignments">
        <button
          type="button"
          role="tab"
          aria-selected={tab === 'active'}
          className={tab === 'active' ? 'btn btn-sm active' : 'btn btn-sm'}
          onClick={() => setTab('active')}
        >
          Active
        </button>
        <button
          type="button"
          role="tab"
          aria-selected={tab === 'completed'}
          className={tab === 'completed' ? 'btn btn-sm active' : 'btn btn-sm'}
          onClick={() => setTab('completed')}
        >
          {completed.length ? `Completed (${completed.length})` : 'Completed'}
        </button>
      </div>
      {tab === 'active' ? (
        active.length === 0 && !loading ? (
          <EmptyState title="You're all caught up — nothing assigned right now." />
        ) : (
          active.map((order) => (
            <AssignmentCard
              key={order.id}
              order={order}
              request={data.requests.get(order.requestId)}
              deptName={deptName(order.deptId)}
              files={filesOf(order.id)}
              others={data.orders
                .filter(
                  (o) =>
                    o.requestId === order.requestId &&
                    o.deptId !== order.deptId &&
                    isActiveStatus(o.status),
                )
                .map((o) => ({ deptName: deptName(o.deptId), status: statusLabel(o.status) }))}
              uploads={uploads.filter((u) => u.workOrderId === order.id)}
              busy={busy}
              calendar={calendar}
              today={today}
              openForm={form?.orderId === order.id ? form.form : null}
              note={notes[order.id] ?? ''}
              onNote={(text) => setNotes((n) => ({ ...n, [order.id]: text }))}
              onOpenForm={(f) => setForm(f ? { orderId: order.id, form: f } : null)}
              onMove={(to, fields) => void move(order.id, order.status, to, fields ?? {})}
              onUpload={(files) => upload(order.id, order.requestId, files)}
              onClearUploads={() =>
                setUploads((all) => all.filter((u) => u.workOrderId !== order.id))
              }
              onFlag={(file, which, on) => void flag(file, which, on)}
              onReload={() => void reload()}
            />
          ))
        )
      ) : completed.length === 0 ? (
        <EmptyState title="Nothing here yet — your completed assignments will appear once you return or close them." />
      ) : (
        completed.map((order) => (
          <CompletedCard
            key={order.id}
            order={order}
            request={data.requests.get(order.requestId)}
            deptName={deptName(order.deptId)}
            files={filesOf(order.id)}
          />
        ))
      )}
    </div>
  );
}

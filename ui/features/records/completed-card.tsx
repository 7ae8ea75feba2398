/** A returned, bounced, recalled or expired assignment and what the department certified. */
import { Pill } from '../../shared/ui/deadline-instrument';
import { COMPLETED_OUTCOMES, COMPLETED_STATUS_LABELS, fileStatePill } from './assignment-rules';
import type { Assignment, AssignmentFile, AssignmentRequest } from './respond-data';

function whenText(instant: string | null): string {
  if (!instant) return '—';
  const d = new Date(instant);
  if (Number.isNaN(d.getTime())) return '—';
  return d.toLocaleString(undefined, {
    year: 'numeric',
    month: 'short',
    day: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
  });
}

export function CompletedCard({
  order,
  request,
  deptName,
  files,
}: {
  order: Assignment;
  request: AssignmentRequest | undefined;
  deptName: string;
  files: readonly AssignmentFile[];
}) {
  const heading = `${request?.displayId ?? order.requestId} · ${deptName}`;
  const status = order.status ?? '';
  return (
    <article className="card assignment-card" aria-label={heading}>
      <h3>{heading}</h3>
      <div>
        <Pill state="neutral" size="sm" label={COMPLETED_STATUS_LABELS[status] ?? status} />
      </div>
      <p>
        {COMPLETED_OUTCOMES[status] ?? 'Completed'} · {whenText(order.updatedAt)}
      </p>
      {request?.sourceText ? <p className="source-text">{request.sourceText}</p> : null}
      {order.noResponsiveRecords ? (
        <section>
          <h4>Certified: no matching records found</h4>
          <p>Where you searched: {order.whereSearchedAttestation}</p>
        </section>
      ) : null}
      {status === 'returned' && order.recordsProvidedAttestation ? (
        <section>
          <h4>Branch complete — all records provided</h4>
          <p>You confirmed: {order.recordsProvidedAttestation}</p>
        </section>
      ) : null}
      {status === 'bounced' ? (
        <section>
          <h4>Why you sent this back</h4>
          <p>{order.bounceReason}</p>
        </section>
      ) : null}
      {files.length ? (
        <section>
          <h4>Records you submitted</h4>
          <ul className="assignment-files">
            {files.map((f) => {
              const pill = fileStatePill(f.state);
              return (
                <li key={f.id} className="file-row">
                  {f.name} <Pill state={pill.tone} size="sm" label={pill.label} />
                </li>
              );
            })}
          </ul>
        </section>
      ) : !order.noResponsiveRecords ? (
        <p>No records were attached to this assignment.</p>
      ) : null}
    </article>
  );
}

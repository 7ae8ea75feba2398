/** Spanish texts of the public portal. */
import type { TranslatedCatalog } from './catalog-en';

export const ES: TranslatedCatalog = {
  'lang.label': 'Idioma',
  'portal.nav.label': 'Secciones del portal',
  'portal.nav.submit': 'Enviar una solicitud',
  'portal.nav.status': 'Consultar el estado de una solicitud',
  'portal.nav.library': 'Biblioteca',
  'portal.footer.label': 'Información del sitio',
  'portal.footer.poweredBy': 'Funciona con Tavrimo',
  'portal.footer.accessibility':
    'Este portal de solicitudes de registros está diseñado para cumplir las normas de accesibilidad WCAG 2.1 AA. Si tiene dificultades para usar alguna parte, comuníquese con la oficina de registros para recibir ayuda.',
  'portal.footer.privacy':
    'La información que usted proporciona se usa únicamente para tramitar su solicitud de registros.',
  'portal.contact.phone': 'Llame a la oficina de registros:',
  'portal.contact.email': 'Escriba a la oficina de registros:',
  'portal.contact.website': 'Visite el sitio web de la oficina de registros',
  'portal.contact.newTab': '(se abre en una pestaña nueva)',

  'portal.kicker': 'Solicitud de registros públicos',
  'portal.intro.label': 'Bienvenida',
  'portal.deflection.label': 'Registros que no tenemos',
  'portal.beforeYouSubmit': 'Antes de enviar',
  'portal.rights.default':
    'Usted tiene derecho a solicitar registros según la Ley de Libertad de Información de Nueva York (FOIL). La agencia responderá dentro de los cinco días hábiles siguientes a la recepción, ya sea concediendo el acceso, negándolo por escrito con sus motivos, o acusando recibo de la solicitud e indicando la fecha en que responderá.',
  'portal.deflection.default':
    'Antes de enviar, compruebe si los registros que busca ya están publicados o los tiene otra agencia: la ley FOIL abarca los registros que esta agencia conserva, no los que no mantiene.',
  'portal.legend': 'Su solicitud',
  'portal.requiredKey': 'Los campos marcados con * son obligatorios.',
  'portal.name.label': 'Su nombre',
  'portal.email.label': 'Su correo electrónico',
  'portal.email.hint': '(para poder comunicarnos con usted)',
  'portal.type.label': 'Yo soy…',
  'portal.records.label': '¿Qué registros solicita?',
  'portal.records.placeholder':
    'Describa los registros con el mayor detalle posible: fechas, departamentos, temas.',
  'portal.submit': 'Enviar solicitud',
  'portal.submitting': 'Enviando…',
  'portal.error.missingFields': 'Escriba su nombre y describa los registros que desea.',
  'portal.error.customMissing': 'Complete los campos obligatorios:',
  'portal.error.captcha': 'Complete la verificación.',
  'portal.error.submitFailed':
    'No pudimos enviar su solicitud en este momento. Revise la verificación e inténtelo de nuevo.',
  'portal.custom.choose': 'Elija…',
  'portal.checkStatus': '¿Ya envió una solicitud? Consulte su estado',
  'portal.botCheck.label': 'Verificación',
  'confirm.heading': 'Solicitud recibida',
  'confirm.sentTo': 'Su solicitud de registros fue enviada a',
  'confirm.number': 'Su número de confirmación es:',
  'confirm.keep': 'Guarde este número para sus archivos.',
  'confirm.checkStatus': 'Consultar el estado de esta solicitud',

  'reqtype.blank': 'Prefiero no decirlo',
  'reqtype.citizen': 'Ciudadano',
  'reqtype.media': 'Medios de comunicación',
  'reqtype.attorney': 'Abogado',
  'reqtype.commercial': 'Comercial',
  'reqtype.other': 'Otro',

  'status.kicker': 'Estado de la solicitud',
  'status.intro': 'Consulte el estado de una solicitud de registros que envió.',
  'status.legend': 'Busque su solicitud',
  'status.displayId.label': 'Número de confirmación',
  'status.email.label': 'El correo electrónico que usó',
  'status.submit': 'Consultar estado',
  'status.submitting': 'Buscando…',
  'status.error.missingFields':
    'Escriba su número de confirmación y el correo electrónico que usó.',
  'status.error.lookupFailed':
    'No pudimos buscar su solicitud en este momento. Inténtelo de nuevo en unos minutos.',
  'status.result.heading': 'Solicitud',
  'status.result.statusTerm': 'Estado',
  'status.result.initialDue': 'Fecha límite de la primera respuesta',
  'status.result.substantiveDue': 'Fecha límite de la respuesta de fondo',
  'status.result.appealEnds': 'Fin del plazo de apelación',
  'status.result.datesNote':
    'Las fechas son los plazos legales que tiene la agencia para actuar; son una guía, no una garantía del día exacto en que llegará la respuesta.',
  'status.notFound.heading': 'No encontramos esa solicitud',
  'status.notFound.body':
    'Nada coincide con el número de confirmación y el correo que escribió. Por lo general se trata de un pequeño error de escritura; lo más probable es que su solicitud siga registrada. Revise lo siguiente:',
  'status.notFound.checkEmail':
    'Abra su correo de confirmación y copie el número de confirmación exactamente, con todas las letras y guiones (por ejemplo, REQ-2026-0001).',
  'status.notFound.exactMatch':
    'Escriba el mismo correo que usó al presentar la solicitud y verifique que el número de confirmación coincida carácter por carácter.',
  'status.notFound.tryAgain': 'Luego escriba ambos datos arriba y vuelva a consultar.',
  'status.notFound.contactHeading': '¿Sigue sin encontrarla?',
  'status.notFound.contactBody':
    'Si no encuentra su correo de confirmación, o presentó la solicitud sin dar un correo electrónico, la consulta en línea no está disponible para esa solicitud. Comuníquese con la oficina de registros que tramita su solicitud; allí pueden buscarla por usted.',
  'status.notFound.submit': 'Enviar una nueva solicitud de registros',
  'status.release.heading': 'Sus registros',
  'status.release.body':
    'Cuando la agencia termine y le entregue registros, podrá descargarlos aquí.',
  'status.release.button': 'Buscar sus registros',
  'status.release.checking': 'Buscando…',
  'status.release.ready.heading': 'Sus registros están listos',
  'status.release.ready.body':
    'La agencia entregó registros para su solicitud. Seleccione cada archivo para descargarlo. Los enlaces de descarga son válidos por pocos minutos; si uno deja de funcionar, vuelva a buscar sus registros para obtener enlaces nuevos.',
  'status.release.none':
    'Todavía no hay registros disponibles para descargar para esta solicitud. Si la agencia le avisó que entregó registros, revise su número de confirmación y su correo, o comuníquese con la agencia.',
  'status.release.error':
    'No pudimos preparar sus registros en este momento. Inténtelo de nuevo en unos minutos.',
  'release.external.label': 'Enlace externo',
  'release.external.note':
    'Abre un registro guardado en otro sistema, en una pestaña nueva. Es un enlace que dio la agencia, no un archivo descargado desde aquí.',

  'reqstatus.intake': 'Recibida — en revisión',
  'reqstatus.routed': 'En proceso — asignada al departamento correspondiente',
  'reqstatus.assembling': 'En proceso — reuniendo los registros solicitados',
  'reqstatus.responded': 'Respondida — la agencia ha emitido su respuesta',
  'reqstatus.closed': 'Cerrada',
  'reqstatus.withdrawn': 'Retirada',
  'reqstatus.deflected': 'Cerrada — esta agencia no mantiene estos registros',
  'reqstatus.unknown': 'En revisión',
};
